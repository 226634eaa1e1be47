// The form reader's classes of the popup menu: a menu's items are stored inside it, and sub-items
// inside their item.
#include <zeltatray/forms/internal/ClassTables.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/formreader/PropertyTable.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/Menus.h>

namespace zelta {

namespace {

TComponentClassInfo PopupMenuClass()
{
    TComponentClassInfo info = ComponentClass("TPopupMenu", "TComponent",
                                              TPropertyTable<TPopupMenu>()
                                                  .Property<&TPopupMenu::SetAutoPopup>("AutoPopup")
                                                  .Property<&TPopupMenu::SetImages>("Images"));
    info.Factory = MakeComponent<TPopupMenu>;
    return info;
}

TComponentClassInfo MenuItemClass()
{
    TComponentClassInfo info = ComponentClass(
        "TMenuItem", "TComponent",
        TPropertyTable<TMenuItem>()
            .Property<&TMenuItem::SetAutoCheck>("AutoCheck")
            .Property<&TMenuItem::SetCaption>("Caption")
            .Property<&TMenuItem::SetChecked>("Checked")
            .Property<&TMenuItem::SetDefault>("Default")
            .Property<&TMenuItem::SetEnabled>("Enabled")
            .Property<&TMenuItem::SetGroupIndex>("GroupIndex")
            // Into the item's own picture, as a tray icon's.
            .Custom("Icon.Data",
                    [](TMenuItem& item, const TPropValue& v, TReaderContext&) { item.Icon()->LoadFromData(v.Bytes()); })
            .Property<&TMenuItem::SetImageIndex>("ImageIndex")
            .Property<&TMenuItem::SetRadioItem>("RadioItem")
            .Property<&TMenuItem::SetVisible>("Visible")
            .Event<&TMenuItem::OnClick>("OnClick"));
    info.Factory = MakeComponent<TMenuItem>;
    info.SetParentComponent = [](TComponent& Instance, TComponent& Enclosing) {
        auto& item = static_cast<TMenuItem&>(Instance);
        if (auto* menu = dynamic_cast<TPopupMenu*>(&Enclosing))
            menu->Items()->Add(&item);
        else if (auto* parent = dynamic_cast<TMenuItem*>(&Enclosing))
            parent->Add(&item);
        else
            throw EReadError("A menu item must be stored inside a menu or another item");
    };
    return info;
}

const TComponentClassRegistrar menuItemRegistrar(MenuItemClass());

} // namespace

void AddMenuClasses(std::vector<TComponentClassInfo>& Classes)
{
    Classes.push_back(PopupMenuClass());
    Classes.push_back(MenuItemClass());
}

} // namespace zelta
