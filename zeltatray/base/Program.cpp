/*
 * Brackets the modules' steps between InitializeApplication and FinalizeApplication, skipping null
 * ones. The application's components go before the first Shutdown, so their destructors can still
 * use the modules.
 */
#include <zeltatray/base/Program.h>

#include <zeltatray/controls/Forms.h>

namespace zelta {

TProgramModules::TProgramModules(std::vector<TModule> Modules) : modules_(std::move(Modules))
{
    InitializeApplication();
    for (const TModule& module : modules_)
        if (module.Startup)
            module.Startup();
}

TProgramModules::~TProgramModules()
{
    DestroyApplicationComponents();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        if (it->Shutdown)
            it->Shutdown();
    FinalizeApplication();
}

} // namespace zelta
