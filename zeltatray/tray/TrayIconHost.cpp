/*
 * Keeps the one factory that makes the icons' hosts.
 */
#include <zeltatray/tray/TrayIconHost.h>

namespace zelta {

namespace {

TTrayIconHostFactory& Factory()
{
    // Null until set; an icon made before then stays without a host.
    static TTrayIconHostFactory factory = nullptr;
    return factory;
}

} // namespace

void SetTrayIconHostFactory(TTrayIconHostFactory Value)
{
    Factory() = Value;
}

TTrayIconHostFactory TrayIconHostFactory()
{
    return Factory();
}

} // namespace zelta
