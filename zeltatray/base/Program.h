#pragma once
/// \file
/// The order of a program's life: the platform's start-up, then each module's start-up step in the
/// program's fixed order; at the end the platform's exit step (destroying the application's
/// components), each module's shut-down step in reverse order, then the platform's own shut-down.
#include <vector>

namespace zelta {

struct TModule {
    const char* Name;
    void (*Startup)();  ///< may be null: nothing to do
    void (*Shutdown)(); ///< may be null: nothing to do
};

class TProgramModules {
public:
    /// No modules: the application object alone, made here and destroyed (with its forms) at the end.
    explicit TProgramModules(std::vector<TModule> Modules = {});
    ~TProgramModules();
    TProgramModules(const TProgramModules&) = delete;
    TProgramModules& operator=(const TProgramModules&) = delete;

private:
    std::vector<TModule> modules_;
};

} // namespace zelta
