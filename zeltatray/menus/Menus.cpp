#include <zeltatray/menus/Menus.h>

#include <algorithm>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/base/Events.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/internal/MenuPictures.h>
#include <zeltatray/menus/internal/MenuThemeSystem.h>
#include <zeltatray/shell/Dpi.h>

namespace zelta {

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner)
{
}

TMenuItem::~TMenuItem()
{
    // Last to first, each out of the list and without its parent before it goes, so that its
    // destructor finds nothing to take itself out of.
    while (!items_.empty()) {
        std::unique_ptr<TMenuItem> last = std::move(items_.back());
        items_.pop_back();
        last->parent_ = nullptr;
    }
    if (parent_)
        parent_->Remove(this);
}

void TMenuItem::Click()
{
    if (!enabled_)
        return;
    if (autoCheck_)
        SetChecked(radioItem_ || !checked_);
    Raise(OnClick, this);
}

void TMenuItem::SetChecked(bool Value)
{
    checked_ = Value;
    UncheckOtherRadioItems();
}

void TMenuItem::SetRadioItem(bool Value)
{
    radioItem_ = Value;
    UncheckOtherRadioItems();
}

void TMenuItem::SetGroupIndex(int Value)
{
    groupIndex_ = Value;
    UncheckOtherRadioItems();
}

void TMenuItem::UncheckOtherRadioItems()
{
    if (!radioItem_ || !checked_ || !parent_)
        return;
    for (const auto& sibling : parent_->items_)
        if (sibling.get() != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
            sibling->checked_ = false;
}

void TMenuItem::Add(TMenuItem* Item)
{
    if (Item->Contains(this))
        throw EInvalidOperation("A menu item cannot be its own sub-item");
    if (Item->parent_)
        Item->parent_->Remove(Item);
    items_.emplace_back(Item);
    Item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find_if(items_.begin(), items_.end(), [Item](const auto& item) { return item.get() == Item; });
    if (it == items_.end())
        return;
    it->release(); // the caller's now
    items_.erase(it);
    Item->parent_ = nullptr;
}

TMenuItem* TMenuItem::DefaultItem() const
{
    for (const auto& item : items_)
        if (item->visible_ && item->default_)
            return item.get();
    return nullptr;
}

bool TMenuItem::Contains(const TMenuItem* Item) const
{
    if (Item == this)
        return true;
    return std::any_of(items_.begin(), items_.end(), [Item](const auto& child) { return child->Contains(Item); });
}

// ---- Building the HMENU ----

namespace {

// What one shown menu is built with and holds while it is open.
struct TShownMenu {
    /// Command identifiers: identifier i + 1 stands for Commands[i] (TrackPopupMenu answers 0 for
    /// "nothing chosen").
    std::vector<TMenuItem*> Commands;
    TMenuPictures Pictures; ///< the items' pictures, destroyed after the menu
};

TMenuHandle BuildPopupMenu(const TMenuItem& Parent, TShownMenu& Shown);

UINT MenuItemState(const TMenuItem& Item, bool IsDefault)
{
    UINT state = 0;
    if (!Item.Enabled())
        state |= MFS_DISABLED | MFS_GRAYED;
    if (Item.Checked())
        state |= MFS_CHECKED;
    if (IsDefault)
        state |= MFS_DEFAULT;
    return state;
}

void AppendMenuItem(HMENU Menu, TMenuItem& Item, bool IsDefault, TShownMenu& Shown)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    std::wstring caption; // the system copies it at insertion
    if (Item.IsSeparator()) {
        info.fMask = MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE;
        info.fType = Item.RadioItem() ? MFT_STRING | MFT_RADIOCHECK : MFT_STRING;
        info.fState = MenuItemState(Item, IsDefault);
        caption = ToWide(Item.Caption());
        info.dwTypeData = caption.data();
        Shown.Pictures.Attach(Item, info);
    }
    TMenuHandle subMenu;
    if (!Item.IsSeparator() && Item.Count() > 0) {
        subMenu = BuildPopupMenu(Item, Shown);
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = subMenu.get();
    } else if (!Item.IsSeparator()) {
        Shown.Commands.push_back(&Item);
        info.fMask |= MIIM_ID;
        info.wID = static_cast<UINT>(Shown.Commands.size());
    }
    if (!InsertMenuItemW(Menu, static_cast<UINT>(GetMenuItemCount(Menu)), TRUE, &info))
        RaiseLastOSError("Cannot add an item to a menu");
    static_cast<void>(subMenu.release()); // the parent menu destroys its submenus with itself
}

TMenuHandle BuildPopupMenu(const TMenuItem& Parent, TShownMenu& Shown)
{
    TMenuHandle menu(CreatePopupMenu());
    if (!menu)
        RaiseLastOSError("Cannot create a menu");
    const TMenuItem* defaultItem = Parent.DefaultItem();
    for (int i = 0; i < Parent.Count(); ++i) {
        TMenuItem* item = Parent.Items(i);
        if (item->Visible())
            AppendMenuItem(menu.get(), *item, item == defaultItem, Shown);
    }
    return menu;
}

} // namespace

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)),
      window_([this](TMessage& Message) { return PictureMessage(Message); })
{
}

TPopupMenu::~TPopupMenu()
{
    EndLife(); // a Popup running below this destructor sees it and touches nothing of the menu again
    items_.reset();
    if (!showing_) {
        window_.Destroy();
        return;
    }
    // Destroyed from inside its own Popup (a window procedure nested in the menu loop), which sees
    // the life ended and touches nothing of this object again: end the menu, whose owner window goes now.
    EndMenu();
    window_.Destroy();
    // Wine's menu loop waits for the next message before it looks at EndMenu's request, and the
    // request it posted died with the menu window (owned by the window just destroyed): a thread
    // message wakes the loop, which then ends.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

HWND TPopupMenu::WindowHandle()
{
    if (!window_)
        window_.CreateHidden();
    return window_.Handle();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == popupComponent_)
        popupComponent_ = nullptr;
    if (images_ && AComponent == images_)
        images_ = nullptr;
}

void TPopupMenu::Popup(int X, int Y)
{
    if (showing_)
        return; // already open: this call comes from a window procedure inside the menu's loop

    // While Popup runs, the menu may be destroyed by code it calls (OnPopup, or a window procedure
    // inside the menu loop); its life has then ended and nothing here touches the menu again.
    const TLifeToken life = LifeToken();
    showing_ = true;
    TMenuItem* chosen = nullptr;
    {
        const TScopeExit endShowing([this, &life] {
            if (life.Alive())
                showing_ = false;
        });
        Raise(OnPopup, this);
        if (!life.Alive())
            return;
        chosen = ShowAndChoose(X, Y);
        if (!life.Alive())
            return;
    }
    // Clicked after the menu has closed and Popup's own state is settled, so the handler may open
    // the menu again or destroy it.
    if (chosen)
        chosen->Click();
}

TMenuItem* TPopupMenu::ShowAndChoose(int X, int Y)
{
    // The pictures are made for the monitor the menu opens on, which a per-monitor aware program's
    // menu is drawn at.
    const TIconMetrics pictureSize = SmallIconMetrics(RectDpi(RECT{X, Y, X + 1, Y + 1}));
    TShownMenu shown{{}, TMenuPictures(images_, pictureSize.Width, pictureSize.Height)};
    TMenuHandle menu = BuildPopupMenu(*items_, shown);
    const std::vector<TMenuItem*>& commands = shown.Commands;
    HWND owner = WindowHandle();
    const TLifeToken life = LifeToken();
    ApplyMenuTheme();
    shownPictures_ = &shown.Pictures;

    // A menu opened for a tray icon closes on a click elsewhere only if its owner is the foreground
    // window; the owner is a hidden top-level window, so SetForegroundWindow may activate it.
    SetForegroundWindow(owner);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, X, Y, 0, owner, nullptr));
    if (!life.Alive())
        return nullptr;
    shownPictures_ = nullptr;
    // Lets the owner's thread switch away properly, so the next Popup shows on the first click.
    PostMessageW(owner, WM_NULL, 0, 0);

    if (command == 0 || command > commands.size())
        return nullptr;
    TMenuItem* chosen = commands[command - 1];
    // An item destroyed while the menu was open is no longer in the tree: only addresses are compared.
    return items_->Contains(chosen) ? chosen : nullptr;
}

bool TPopupMenu::PictureMessage(TMessage& Message)
{
    // Only the menu loop of this thread asks for pictures, and only while this menu is open: a
    // message sent from another thread or process gets the default answer, and the item it names is
    // looked up among the shown pictures, never taken for an address.
    if (!shownPictures_ || InSendMessageEx(nullptr) != ISMEX_NOSEND || Message.LParam == 0)
        return false;
    bool taken = false;
    if (Message.Msg == WM_MEASUREITEM)
        taken = shownPictures_->Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam));
    else if (Message.Msg == WM_DRAWITEM)
        taken = shownPictures_->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
    if (taken)
        Message.Result = TRUE;
    return taken;
}

} // namespace zelta
