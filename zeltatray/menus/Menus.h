#pragma once
/// \file
/// Popup menus: a tree of menu items (the source of truth) shown as a real HMENU with TrackPopupMenu.
/// The HMENU and the items' pictures are made for each Popup, at the DPI of the place the menu opens,
/// and destroyed when it returns, so no menu handle or picture outlives the call. Dark menus:
/// MenuTheme.h.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/graphics/Icon.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

class TCustomImageList;
class TMenuPictures;

/// One command of a menu, or, when it has sub-items, a submenu.
///
/// Lifetime: a parent item owns its sub-items and destroys them with itself. An item may also have a
/// component owner (a form that read it, or the menu it belongs to); destroying the item removes it
/// from that owner's list and from its parent, so whichever of the two goes first destroys it, once.
/// Remove hands the item back to the caller.
class TMenuItem : public TComponent {
public:
    /// An enabled, visible item with no caption and no sub-items.
    explicit TMenuItem(TComponent* AOwner);
    /// Destroys the sub-items, last to first, then leaves its parent item and its owner's list:
    /// whichever of the parent and the owner goes first destroys the item, and the other forgets it.
    ~TMenuItem() override;

    std::string ClassName() const override { return "TMenuItem"; }

    /// In the program's code page; the menu is built with its UTF-16 form, so a caption in any
    /// language shows. The caption "-" makes a separator.
    const std::string& Caption() const { return caption_; }
    /// Sets Caption; the menu is built from it when it next opens.
    void SetCaption(const std::string& Value) { caption_ = Value; }
    /// True for the caption "-": the item is drawn as a separator line and cannot be chosen.
    bool IsSeparator() const { return caption_ == "-"; }
    /// Whether the item can be chosen; true by default. A disabled item is shown greyed.
    bool Enabled() const { return enabled_; }
    /// Sets Enabled; the menu shows it when it next opens.
    void SetEnabled(bool Value) { enabled_ = Value; }
    /// The menu's default command, drawn bold. The first visible default sub-item is the one that counts.
    bool Default() const { return default_; }
    /// Sets Default; more than one default item: the first visible one counts.
    void SetDefault(bool Value) { default_ = Value; }
    /// Whether a check mark (a radio mark, for a RadioItem) is shown beside the item; false by default.
    bool Checked() const { return checked_; }
    /// Sets Checked; the menu shows it when it next opens. Checking a RadioItem unchecks the other
    /// radio items of its group.
    void SetChecked(bool Value);
    /// Whether the item is one of a group of choices of which one is checked: drawn with a radio mark
    /// (MFT_RADIOCHECK) rather than a check mark; false by default.
    bool RadioItem() const { return radioItem_; }
    /// Sets RadioItem; making a checked item a radio item unchecks the other radio items of its group.
    void SetRadioItem(bool Value);
    /// The group of radio items the item belongs to: the radio items of the same parent with the same
    /// GroupIndex; 0 by default.
    int GroupIndex() const { return groupIndex_; }
    /// Sets GroupIndex; a checked radio item moved into a group unchecks the others of that group.
    void SetGroupIndex(int Value);
    /// True: choosing the item checks it before OnClick is raised (a RadioItem), or turns its check
    /// mark over (any other item); false by default.
    bool AutoCheck() const { return autoCheck_; }
    /// Sets AutoCheck; takes effect at the next choice.
    void SetAutoCheck(bool Value) { autoCheck_ = Value; }
    /// A hidden item is left out of the shown menu.
    bool Visible() const { return visible_; }
    /// Sets Visible; true by default.
    void SetVisible(bool Value) { visible_ = Value; }
    /// The item's own picture, owned by the item: shown beside the caption, made at the menu's DPI
    /// from the best image the picture holds for that size (CreateIconAtSize). Empty by default; an
    /// image of the menu's Images (ImageIndex) comes first. An unreadable picture shows as none.
    TIcon* Icon() const { return icon_.get(); }
    /// Copies Value's picture into Icon (null empties it).
    void SetIcon(const TIcon* Value) { icon_->Assign(Value); }
    /// Which image of the menu's Images is the item's picture, fitted to the menu's DPI; -1 (the
    /// default), or an index naming no image, for none.
    int ImageIndex() const { return imageIndex_; }
    /// Sets ImageIndex; the menu shows it when it next opens.
    void SetImageIndex(int Value) { imageIndex_ = Value; }

    /// Raised when the item is chosen (Click), with the item as Sender.
    TNotifyEvent OnClick;
    /// Acts as the user's choice of this item: checks it as AutoCheck says, then calls OnClick with
    /// this item. A disabled item does nothing.
    virtual void Click();

    /// How many sub-items the item has.
    int Count() const { return static_cast<int>(items_.size()); }
    /// The sub-item at Index (0-based, in menu order); raises std::out_of_range outside 0..Count()-1.
    TMenuItem* Items(int Index) const { return items_.at(static_cast<size_t>(Index)).get(); }
    /// Appends Item as the last sub-item and takes ownership of it (taking it from a previous parent).
    /// Throws EInvalidOperation for this item itself or one of its ancestors.
    void Add(TMenuItem* Item);
    /// Detaches Item from the sub-items and gives it back to the caller; nothing for another item.
    void Remove(TMenuItem* Item);
    /// The item whose sub-item this is; null for a top-level item's root or a free item.
    TMenuItem* Parent() const { return parent_; }
    /// The first visible sub-item marked Default, or null: what a double click on a tray icon activates.
    TMenuItem* DefaultItem() const;
    /// Whether Item is this item or lies below it (compares addresses only; safe for a destroyed Item).
    bool Contains(const TMenuItem* Item) const;

private:
    /// A checked radio item's group keeps only it checked.
    void UncheckOtherRadioItems();

    std::string caption_;
    bool enabled_ = true;
    bool default_ = false;
    bool checked_ = false;
    bool visible_ = true;
    bool radioItem_ = false;
    bool autoCheck_ = false;
    int groupIndex_ = 0;
    int imageIndex_ = -1;
    std::unique_ptr<TIcon> icon_ = std::make_unique<TIcon>(); ///< owned; created once, never replaced
    TMenuItem* parent_ = nullptr;                             ///< borrowed; the item whose sub-item this is
    std::vector<std::unique_ptr<TMenuItem>> items_;           ///< in menu order
};

/// A menu shown at a screen point, typically by a tray icon on a right click.
class TPopupMenu : public TComponent {
public:
    /// A menu with an empty root item and AutoPopup true.
    explicit TPopupMenu(TComponent* AOwner);
    /// Destroys the item tree (Items, and every sub-item in it, whoever owns it) and the hidden
    /// window. From a handler inside its own Popup it first ends the menu; Popup then returns at once.
    ~TPopupMenu() override;

    std::string ClassName() const override { return "TPopupMenu"; }

    /// The root item; its sub-items are the menu's top-level items. Owned by the menu.
    TMenuItem* Items() const { return items_.get(); }
    /// Whether the component that uses the menu opens it by itself on a right click.
    bool AutoPopup() const { return autoPopup_; }
    /// Sets AutoPopup; true by default.
    void SetAutoPopup(bool Value) { autoPopup_ = Value; }
    /// The image list the items' ImageIndex names pictures of, or null (the default). Borrowed;
    /// cleared when the list is destroyed while it shares the menu's owner.
    TCustomImageList* Images() const { return images_; }
    /// Sets Images; the menu shows its pictures when it next opens.
    void SetImages(TCustomImageList* Value) { images_ = Value; }
    /// The component that last opened the menu; cleared when that component leaves the menu's owner.
    TComponent* PopupComponent() const { return popupComponent_; }
    /// Sets PopupComponent (a tray icon sets itself before Popup).
    void SetPopupComponent(TComponent* Value) { popupComponent_ = Value; }

    /// Called before the menu is built and shown, so a handler may still change the items.
    TNotifyEvent OnPopup;
    /// Shows the menu with its top-left corner at the screen point (X, Y), returns only after it has
    /// closed, and then clicks the chosen item, if any. A call made while this menu is already
    /// showing (from a window procedure running inside the menu's loop) does nothing. Virtual, as
    /// WindowHandle is, so that a tray icon reaches the menu through the object it was given: a
    /// program with no menu links none of the menu code.
    virtual void Popup(int X, int Y);

    /// The hidden top-level window that owns the shown menu and receives its WM_INITMENUPOPUP,
    /// WM_MENUSELECT and WM_ENTERIDLE messages. Made on first use.
    virtual HWND WindowHandle();

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* ShowAndChoose(int X, int Y);
    /// The owner window's messages: the pictures the shown menu asks its owner to measure and draw.
    bool PictureMessage(TMessage& Message);

    std::unique_ptr<TMenuItem> items_; ///< a sub-item tree root with no component owner
    TOwnedWindow window_;              ///< hidden; made on first use
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;         ///< borrowed
    TCustomImageList* images_ = nullptr;           ///< borrowed
    const TMenuPictures* shownPictures_ = nullptr; ///< borrowed from a running Popup while the menu is open
    bool showing_ = false;                         ///< a Popup is running
};

} // namespace zelta
