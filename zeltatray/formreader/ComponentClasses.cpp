/*
 * Keeps one process-wide list of component classes and looks them up by exact, case-sensitive
 * name. A parent is stored by name and looked up at each step of a walk, so it may be registered
 * after its child.
 */
#include <zeltatray/formreader/ComponentClasses.h>

#include <algorithm>
#include <deque>

#include <zeltatray/formreader/ComponentClasses.h>

namespace zelta {

namespace {

// A deque: registering a class keeps the addresses of those registered before.
std::deque<TComponentClassInfo>& Registry()
{
    // Built on the first call, so a registrar running during static initialisation of another
    // source file finds it ready.
    static std::deque<TComponentClassInfo> classes;
    return classes;
}

} // namespace

void RegisterComponentClass(TComponentClassInfo Info)
{
    auto& classes = Registry();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const TComponentClassInfo& c) { return c.ClassName == Info.ClassName; });
    // Replacing in place keeps the entry's address, so a pointer handed out earlier by
    // FindComponentClass then sees the new contents.
    if (it != classes.end())
        *it = std::move(Info);
    else
        classes.push_back(std::move(Info));
}

const TComponentClassInfo* FindComponentClass(const std::string& ClassName)
{
    const auto& classes = Registry();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const TComponentClassInfo& c) { return c.ClassName == ClassName; });
    return it != classes.end() ? &*it : nullptr;
}

const TPropertyInfo* FindProperty(const TComponentClassInfo* Info, const std::string& Name)
{
    const TPropertyInfo* found = nullptr;
    ForEachInChain(Info, [&](const TComponentClassInfo& cls) {
        for (const TPropertyInfo& property : cls.Properties)
            if (property.Name == Name) {
                // Stopping at the first match lets a class's own row hide an ancestor's row of the
                // same name.
                found = &property;
                return true;
            }
        return false;
    });
    return found;
}

} // namespace zelta
