// The combinations' use of ZeltaTray::core: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/menus/Menus.h>

namespace {

int Check(bool Passed, const char* What)
{
    if (Passed)
        return 0;
    std::fprintf(stderr, "FAILED: %s\n", What);
    return 1;
}

} // namespace

int UseCore()
{
    zelta::TIcon picture;
    picture.SetHandle(zelta::CopyStockIcon(IDI_APPLICATION));
    zelta::TPopupMenu menu(nullptr);
    auto* item = new zelta::TMenuItem(&menu); // owned by the menu
    item->SetCaption("Item");
    menu.Items()->Add(item);
    return Check(picture.Width() > 0, "core: a stock picture has a width");
}
