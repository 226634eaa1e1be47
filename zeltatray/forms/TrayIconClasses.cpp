// The form reader's classes of the tray icons: their published properties and events in declared
// order, a text icon's after the ones it inherits.
#include <zeltatray/forms/internal/ClassTables.h>

#include <zeltatray/formreader/PropertyTable.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

namespace {

// Describes TZeltaTrayIcon to the form reader by its own name, its parent's name and a table
// pairing each property or event name with a member. The members are template arguments, so a
// renamed setter stops the build, while the quoted names are plain strings that the compiler
// cannot check.
TComponentClassInfo TrayIconClass()
{
    using T = TZeltaTrayIcon;
    TComponentClassInfo info = ComponentClass(
        "TZeltaTrayIcon", "TComponent",
        TPropertyTable<T>()
            .Ignored("Left") // the designer's position of the component
            .Ignored("Top")
            .Property<&T::SetDesignPreview>("DesignPreview")
            .Property<&T::SetIconList>("IconList")
            .Property<&T::SetCycleIcons>("CycleIcons")
            .Property<&T::SetCycleInterval>("CycleInterval")
            .Property<&T::SetEnabled>("Enabled")
            .Property<&T::SetHint>("Hint")
            .Property<&T::SetShowHint>("ShowHint")
            // Into the component's own icon, whose change notice updates the tray.
            .Custom("Icon.Data",
                    [](T& icon, const TPropValue& v, TReaderContext&) { icon.Icon()->LoadFromData(v.Bytes()); })
            .Property<&T::SetIconVisible>("IconVisible")
            .Property<&T::SetIconIndex>("IconIndex")
            .Property<&T::SetPopupMenu>("PopupMenu")
            .Property<&T::SetLeftPopup>("LeftPopup")
            .Property<&T::SetWantEnterExitEvents>("WantEnterExitEvents")
            .Property<&T::SetMinimizeToTray>("MinimizeToTray")
            // Into the component's own picture for a light taskbar, as Icon's.
            .Custom("IconOnLightTaskbar.Data",
                    [](T& icon, const TPropValue& v, TReaderContext&) {
                        icon.IconOnLightTaskbar()->LoadFromData(v.Bytes());
                    })
            .Property<&T::SetIconListOnLightTaskbar>("IconListOnLightTaskbar")
            .Event<&T::OnClick>("OnClick")
            .Event<&T::OnDblClick>("OnDblClick")
            .Event<&T::OnMouseDown>("OnMouseDown")
            .Event<&T::OnMouseUp>("OnMouseUp")
            .Event<&T::OnMouseMove>("OnMouseMove")
            .Event<&T::OnMouseEnter>("OnMouseEnter")
            .Event<&T::OnMouseExit>("OnMouseExit")
            .Event<&T::OnCycle>("OnCycle")
            .Event<&T::OnBalloonHintShow>("OnBalloonHintShow")
            .Event<&T::OnBalloonHintHide>("OnBalloonHintHide")
            .Event<&T::OnBalloonHintTimeout>("OnBalloonHintTimeout")
            .Event<&T::OnBalloonHintClick>("OnBalloonHintClick")
            .Event<&T::OnMinimizeToTray>("OnMinimizeToTray")
            .Event<&T::OnStartup>("OnStartup")
            .Event<&T::OnSelect>("OnSelect")
            .Event<&T::OnIdentityRefused>("OnIdentityRefused")
            .Event<&T::OnTaskbarThemeChange>("OnTaskbarThemeChange"));
    // Uses the same T as the table, so the object made is of the type the setters and event
    // members above belong to.
    info.Factory = MakeComponent<T>;
    return info;
}

// Gives the Font table below its target. It returns a reference to the icon's own font, so
// FontProperties' setters act on the live object and a changed value raises that font's OnChange.
// A copy would not do, and TFont forbids one.
TFont& FontOf(TTextTrayIcon& Icon)
{
    return *Icon.Font();
}

// Does for Options what FontOf does for Font: the offsets are written into the icon's own object.
// Options() must not return null here.
TOffsetOptions& OptionsOf(TTextTrayIcon& Icon)
{
    return *Icon.Options();
}

// Lists only what a text icon adds; the rest is reached through the parent's name. Color and
// BorderColor also name ReadColor, because TColor is a plain int32_t and its type alone cannot
// tell a colour from a number.
TComponentClassInfo TextTrayIconClass()
{
    using T = TTextTrayIcon;
    TComponentClassInfo info = ComponentClass(
        "TTextTrayIcon", "TZeltaTrayIcon",
        TPropertyTable<T>()
            // Through the published setter, which redraws: changes to the icon's contents are not watched.
            .Custom("BackgroundIcon.Data",
                    [](T& icon, const TPropValue& v, TReaderContext&) {
                        // The picture is complete before the setter sees it, and if loading
                        // throws, the icon keeps its earlier background. This local ends with the
                        // lambda, so the pointer passed on is good for the call alone.
                        TIcon picture;
                        picture.LoadFromData(v.Bytes());
                        icon.SetBackgroundIcon(&picture);
                    })
            .Property<&T::SetText>("Text")
            .Nested("Font", FontOf, FontProperties())
            .Property<&T::SetColor, ReadColor>("Color")
            .Property<&T::SetBorder>("Border")
            .Property<&T::SetBorderColor, ReadColor>("BorderColor")
            .Nested("Options", OptionsOf,
                    TPropertyTable<TOffsetOptions>()
                        .Property<&TOffsetOptions::SetOffsetX>("OffsetX")
                        .Property<&TOffsetOptions::SetOffsetY>("OffsetY")
                        .Property<&TOffsetOptions::SetLineDistance>("LineDistance")));
    // The text icon needs its own factory, since an object made as the parent class would lack the
    // members this table sets.
    info.Factory = MakeComponent<T>;
    return info;
}

} // namespace

void AddTrayIconClasses(std::vector<TComponentClassInfo>& Classes)
{
    // The parent goes in before the text icon, which names it. Entries already in Classes stay
    // ahead of both.
    Classes.push_back(TrayIconClass());
    Classes.push_back(TextTrayIconClass());
}

} // namespace zelta
