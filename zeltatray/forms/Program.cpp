#include <zeltatray/forms/Program.h>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/FormClasses.h>

namespace zelta {

TProgramModules::TProgramModules(std::vector<TModule> Modules) : modules_(std::move(Modules))
{
    RegisterFormClasses();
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
