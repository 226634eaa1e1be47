// Registration of the library's classes is a call, not static objects in each class's file: a
// static library links only the object files a program refers to, so a class made only from a form
// text would otherwise be left out, or every program would have to link every archive whole.
#include <zeltatray/forms/FormClasses.h>

#include <vector>

#include <zeltatray/forms/internal/ClassTables.h>

namespace zelta {

void RegisterFormClasses()
{
    static const bool registered = [] {
        std::vector<TComponentClassInfo> classes;
        AddControlClasses(classes);
        AddMenuClasses(classes);
        AddTrayIconClasses(classes);
        for (TComponentClassInfo& info : classes)
            if (!FindComponentClass(info.ClassName))
                RegisterComponentClass(std::move(info));
        return true;
    }();
    (void)registered;
}

} // namespace zelta
