#pragma once
/// \file
/// The order of a program's life: the platform's start-up, then each module's start-up step in the
/// program's fixed order; at the end the platform's exit step (destroying the application's
/// components), each module's shut-down step in reverse order, then the platform's own shut-down.
#include <vector>

namespace zelta {

/// One module of the program: a name and the steps it runs at the program's start and end.
struct TModule {
    const char* Name;   ///< the module's name, for the program's own use
    void (*Startup)();  ///< may be null: nothing to do
    void (*Shutdown)(); ///< may be null: nothing to do
};

/// The program's life from start to end of main: the application object and each module's start-up and
/// shut-down step, in that order and the reverse. Make one at the top of main, for main's life.
class TProgramModules {
public:
    /// Runs the platform's start-up (the application object) and then each module's Startup in the
    /// given order. No modules: the application object alone, made here and destroyed (with its forms)
    /// at the end.
    explicit TProgramModules(std::vector<TModule> Modules = {});
    /// The program's end: destroys the application's components (its forms and what they own), last
    /// made first, runs each module's Shutdown in reverse order, then destroys the application object.
    ~TProgramModules();
    TProgramModules(const TProgramModules&) = delete;
    TProgramModules& operator=(const TProgramModules&) = delete;

private:
    std::vector<TModule> modules_;
};

} // namespace zelta
