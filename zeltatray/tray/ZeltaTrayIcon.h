#pragma once
/// \file
/// TZeltaTrayIcon: one icon in the taskbar's notification area, with tip, popup menu, mouse events,
/// balloons, animation through an image list, pictures for a light taskbar, and minimize-to-tray
/// handling of the main form.
/// All icons of the process share one hidden window for the shell's callbacks. The module's start-up
/// and shut-down steps are declared here too.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <zeltatray/base/Component.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/base/Events.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/tray/IconRect.h>

namespace zelta {

class TClickTracker;
class THoverTracker;
class TIconCycler;
class TPopupMenu;
class TShellRegistration;
class TTrayIconHandler;
class TTrayIconHost;
class TZeltaTrayIcon;
struct TTrayIconInternals;

/// The module's start-up step: registers "TaskbarCreated" when the common controls are 4.71 or newer.
/// The first icon takes it itself when a program has not.
void ZeltaTrayIconStartup();
/// The same decision for a given common-controls version (major in the high word), read as signed.
void RegisterTaskbarCreated(int32_t ComCtlVersion);
/// The module's shut-down step: frees the icons' shared window if it still exists.
void ZeltaTrayIconShutdown();

/// The standard picture of a balloon (NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR).
enum TBalloonIconKind : uint8_t {
    bikNone = 0,
    /**< no picture */ bikInfo = 1,
    /**< information */ bikWarning = 2,
    /**< warning */ bikError = 3 /**< error */
};

/// What a balloon may ask of the shell beyond its texts, standard picture and display time.
struct TBalloonOptions {
    /// The program's own picture, shown instead of the kind's: any icon, borrowed for the call (the
    /// shell copies it). Shown large where the shell shows large ones when it is at least the
    /// system's large-icon size (SM_CXICON x SM_CYICON). Empty or unreadable: the kind's picture.
    const TIcon* Picture = nullptr;
    /// No sound with the balloon.
    bool NoSound = false;
    /// The shell holds the balloon back while the user presents, plays full screen or has quiet
    /// hours, rather than interrupting (Windows 7 and later; older shells show it at once).
    bool RespectQuietTime = false;
};

/// A step of the icon animation; NextIndex is the image of the list about to be shown.
using TCycleEvent = std::function<void(TObject* Sender, int NextIndex)>;
/// The program's start: set ShowMainForm false to start with the main form hidden.
using TStartupEvent = std::function<void(TObject* Sender, bool& ShowMainForm)>;
/// The icon was activated: by the mouse (a left click) or by the keyboard (Space or Enter on the
/// focused icon). Raised only for icons that speak version 4 (NotifyBehavior 2).
using TSelectEvent = std::function<void(TObject* Sender, bool ByKeyboard)>;

/// The modifier keys held now (Shift, Ctrl, Alt).
TShiftState CurrentShiftState();

/// One icon in the taskbar's notification area: picture, tip, popup menu, mouse and keyboard
/// events, balloons, animation through an image list, and minimize-to-tray of the main form. The
/// icon leaves the notification area when the component is destroyed.
///
/// Like every component of the library it belongs to the GUI thread (GuiThread.h): its constructor
/// and every method that changes it or talks to the shell raise EInvalidOperation, naming the rule,
/// when called from another thread, before they touch anything. Other threads hand work over with
/// PostToGuiThread.
class TZeltaTrayIcon : public TComponent {
public:
    /// Makes the icon, not yet in the notification area (IconVisible false), with an empty Icon.
    /// Raises EOSError when the shared tray window cannot be made.
    explicit TZeltaTrayIcon(TComponent* AOwner);
    ~TZeltaTrayIcon() override;

    std::string ClassName() const override { return "TZeltaTrayIcon"; }
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Published properties, in declared order.
    /// While designing only: true shows the icon in the notification area as a preview, without
    /// changing IconVisible; false by default.
    bool DesignPreview() const { return designPreview_; }
    /// Sets DesignPreview; outside a designer nothing is sent.
    void SetDesignPreview(bool Value);
    /// The image list the picture is taken from (image IconIndex, fitted to the tray's size), or
    /// null (the default): the picture is Icon's own. Borrowed; cleared when the list is destroyed.
    TCustomImageList* IconList() const;
    /// Sets IconList and shows its image 0.
    void SetIconList(TCustomImageList* Value);
    /// True: the picture steps through IconList's images, one every CycleInterval ms, raising
    /// OnCycle before each step; false by default.
    bool CycleIcons() const;
    /// Sets CycleIcons; true starts again from image 0 (no steps while CycleInterval is 0).
    void SetCycleIcons(bool Value);
    /// Milliseconds between two steps of CycleIcons; 0 (the default) stands the animation still.
    uint32_t CycleInterval() const;
    /// Sets CycleInterval; a running animation restarts from image 0 at the new pace.
    void SetCycleInterval(uint32_t Value);
    /// False: mouse and keyboard input on the icon raises no event and opens no menu (the icon stays
    /// shown); true by default.
    bool Enabled() const { return enabled_; }
    /// Sets Enabled; takes effect from the next callback.
    void SetEnabled(bool Value);
    /// The tip, in the program's code page; converted once, when set, and cut to 127 UTF-16 units
    /// between characters.
    const std::string& Hint() const { return hint_; }
    /// Sets Hint and updates the shell (a shown icon's tip changes at once); it ends at a zero byte.
    void SetHint(const std::string& Value);
    /// Whether the shell shows Hint as the icon's tip; true by default.
    bool ShowHint() const { return showHint_; }
    /// Sets ShowHint and updates the shell.
    void SetShowHint(bool Value);
    /// The icon's own picture, owned by the component and made at the tray's size (TrayIconMetrics);
    /// load into it (LoadFromFile, LoadFromResourceName...) and the shell is updated.
    TIcon* Icon() const { return icon_.get(); }
    /// Copies Value's picture into Icon (null empties it) and updates the shell once.
    void SetIcon(const TIcon* Value);
    /// The intent: whether the icon should be in the notification area. Writing it asks the shell
    /// (AddToTray or RemoveFromTray) and keeps the intent whatever the shell answers; call AddToTray
    /// directly to learn whether the shell took the icon.
    bool IconVisible() const { return iconVisible_; }
    /// Sets IconVisible: AddToTray for true, RemoveFromTray for false.
    void SetIconVisible(bool Value);
    /// Which image of IconList is shown, from 0 (the default); 0 without a list.
    int IconIndex() const;
    /// Shows image Value of IconList; a value past the last is the last, a negative one shows none.
    void SetIconIndex(int Value);
    /// The menu opened by a right click (or a left one with LeftPopup), or from the keyboard with
    /// version 4; null (the default) for none. Borrowed; cleared when the menu is destroyed.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    /// Sets PopupMenu (null for none); the menu must outlive the icon or be owned with it.
    void SetPopupMenu(TPopupMenu* Value);
    /// True: the popup menu opens on the left button's press instead of the right one's; false by default.
    bool LeftPopup() const { return leftPopup_; }
    /// Sets LeftPopup; takes effect at the next press.
    void SetLeftPopup(bool Value);
    /// True: OnMouseEnter and OnMouseExit are raised, the exit found by a 20 ms cursor poll while the
    /// cursor is over the icon (or by the shell's word, with version 4); false by default.
    bool WantEnterExitEvents() const;
    /// Sets WantEnterExitEvents; false stops a running poll.
    void SetWantEnterExitEvents(bool Value);
    /// True: minimizing the owner form (the main form) hides it and its taskbar button and shows the
    /// icon (SendToTray); false by default.
    bool MinimizeToTray() const { return minimizeToTray_; }
    /// Sets MinimizeToTray; takes effect at the next minimize.
    void SetMinimizeToTray(bool Value);
    /// The picture shown instead of Icon while the taskbar is light (TaskbarUsesLightTheme), owned
    /// like Icon and made at the same size: a dark picture where Icon is a light one, say. Empty by
    /// default: Icon is shown on every taskbar. While an image list gives the picture,
    /// IconListOnLightTaskbar stands in for it instead.
    TIcon* IconOnLightTaskbar() const { return lightIcon_.get(); }
    /// Copies Value's picture into IconOnLightTaskbar (null empties it); the shell is updated when
    /// the taskbar is light.
    void SetIconOnLightTaskbar(const TIcon* Value);
    /// The image list that stands in for IconList while the taskbar is light (image IconIndex of it,
    /// when cycling too), or null (the default): IconList serves every taskbar. Used only with an
    /// IconList. Borrowed; cleared when the list is destroyed.
    TCustomImageList* IconListOnLightTaskbar() const;
    /// Sets IconListOnLightTaskbar; the shell is updated when the picture now comes from it.
    void SetIconListOnLightTaskbar(TCustomImageList* Value);
    /// Whether the icon follows a light taskbar now: the taskbar's theme as the icon last learnt it
    /// (when made, then from the shared window's notices of a change).
    bool TaskbarIsLight() const { return taskbarLight_; }

    /// A left click, raised after the double-click time has passed without a second click (so
    /// never before an OnDblClick of the same clicks).
    TNotifyEvent OnClick;
    /// A double click with the left button.
    TNotifyEvent OnDblClick;
    /// A mouse button went down on the icon; for the right and middle buttons also the second press
    /// of a double click, which the shell reports as a double click.
    /// X and Y: the screen position of the callback. With version-4 notifications it is the one the
    /// shell sent, and Shift holds the modifier keys only while the event's handler is assigned.
    TMouseEvent OnMouseDown;
    /// A mouse button went up on the icon; X and Y as for OnMouseDown, in screen pixels.
    TMouseEvent OnMouseUp;
    /// The cursor moved over the icon; X and Y in screen pixels.
    TMouseMoveEvent OnMouseMove;
    /// The cursor came over the icon (only with WantEnterExitEvents).
    TNotifyEvent OnMouseEnter;
    /// The cursor left the icon (only with WantEnterExitEvents).
    TNotifyEvent OnMouseExit;
    /// Each step of CycleIcons, before it is taken; NextIndex is the image about to be shown.
    TCycleEvent OnCycle;
    /// The shell showed this icon's balloon (NIN_BALLOONSHOW).
    TNotifyEvent OnBalloonHintShow;
    /// The balloon went without a click or time-out: hidden, replaced, or its icon removed (NIN_BALLOONHIDE).
    TNotifyEvent OnBalloonHintHide;
    /// The balloon's time ran out, or the user closed it (NIN_BALLOONTIMEOUT).
    TNotifyEvent OnBalloonHintTimeout;
    /// The user clicked the balloon (NIN_BALLOONUSERCLICK).
    TNotifyEvent OnBalloonHintClick;
    /// The owner form is being minimized with MinimizeToTray: raised instead of the minimize, before
    /// the form and its taskbar button are hidden and the icon shown.
    TNotifyEvent OnMinimizeToTray;
    /// Once, when the owner form has been read: setting ShowMainForm false starts the program with
    /// its main form and taskbar button hidden (the icon alone).
    TStartupEvent OnStartup;
    /// The icon was activated (version 4 only): see TSelectEvent.
    TSelectEvent OnSelect;
    /// The shell refused the icon's Guid; the icon was added without it and goes by window and number
    /// for the rest of its life. Raised once, as the last step of the add that fell back.
    TNotifyEvent OnIdentityRefused;
    /// The taskbar turned light or dark, or high contrast was turned on or off (the system's notice,
    /// checked against the registry and the system: a notice without a change raises nothing).
    /// Raised after the icon has sent the picture for the new taskbar.
    TNotifyEvent OnTaskbarThemeChange;

    /// The icon's identity for the shell besides window and number: unset (the default), or a GUID
    /// that every send then carries (NIF_GUID), so the shell can remember the user's choices for the
    /// icon across runs. The shell refuses a GUID it holds for another executable's path: the icon is
    /// then added without it (OnIdentityRefused). A new value on a visible icon removes the icon under
    /// the old identity and adds it under the new one; the same value again sends nothing.
    const std::optional<GUID>& Guid() const;
    /// Sets Guid (std::nullopt for none), with the sends described there. GUID_NULL is no identity:
    /// it is the same as std::nullopt.
    void SetGuid(const std::optional<GUID>& Value);

    /// 0: classic notifications; 1: version-3 notifications; 2: version-4 notifications, whose
    /// callbacks carry the position (no cursor read), report activation (OnSelect) and ask for the
    /// popup menu, by mouse or keyboard, at a point. Any other value is kept and acts as 0 in full:
    /// the shell is told version 0 too, so its callbacks come in the classic layout the icon then
    /// decodes. Every write sends NIM_SETVERSION; a version other than 0 is sent again whenever the
    /// shell takes the icon anew.
    uint8_t NotifyBehavior() const;
    /// Sets NotifyBehavior (0 by default), sending NIM_SETVERSION: version 0, 3 or 4, and 0 for any
    /// other value.
    void SetNotifyBehavior(uint8_t Value);

    // The shell operations; each answers whether the shell accepted. A refusal is never an exception.
    // The component keeps no record of whether the shell holds the icon: the shell's answers decide.
    // A descendant may override AddToTray, RemoveFromTray and UpdateTray; the component calls them
    // (virtually) wherever it adds, removes or updates, so an override takes every such decision.
    // The destructor cannot reach an override (a C++ destructor calls the class's own functions), so
    // a descendant that overrides RemoveFromTray must call it from its own destructor.
    /// Whether the design preview of an icon with an empty Icon shows the system's default picture
    /// (true here); a descendant that draws its own picture answers false.
    virtual bool WantsDefaultIcon();
    /// Sends NIM_ADD (and the version) and sets IconVisible. A refused add is followed by a NIM_MODIFY
    /// that tells whether the shell holds the icon already (a forged "TaskbarCreated", an add the
    /// shell took after the call had timed out): then the icon is held under the identity it has,
    /// the answer is true, and no GUID fall-back happens. False when the shell holds no such icon
    /// (no notification area yet): the icon is then added again at its next change or the next
    /// "TaskbarCreated".
    virtual bool AddToTray();
    /// Sends NIM_DELETE and clears IconVisible; false when the shell did not hold the icon.
    virtual bool RemoveFromTray();
    /// While IconVisible, sends NIM_MODIFY with the current picture, tip and flags; when the shell
    /// refuses it (it lost the icon, or never took it), one add with the whole record follows
    /// (AddToTray) and the answer is that add's. An icon that is not meant to be shown sends
    /// nothing (the shell would refuse it) and answers false; the next add carries the current values.
    virtual bool UpdateTray();

    /// Balloons: a send with NIF_INFO; the standing flags are restored afterwards. Title and Text are
    /// in the program's code page and cut, between characters, to 63 and 255 UTF-16 units. Kind picks
    /// the standard picture; Seconds is how long the shell should show it (shells hold it between
    /// about 10 and 30 s). False when the shell refused it.
    bool ShowBalloon(const std::string& Title, const std::string& Text, TBalloonIconKind Kind, uint8_t Seconds);
    /// The same balloon, with what Options asks beyond it: the program's own picture, no sound, quiet time.
    bool ShowBalloon(const std::string& Title, const std::string& Text, TBalloonIconKind Kind, uint8_t Seconds,
                     const TBalloonOptions& Options);
    /// Takes the icon's balloon away (a send with an empty balloon text); false when the shell refused it.
    bool HideBalloon();

    // Main-window integration, through the icon's host (TrayIconHost.h): the forms layer's in a
    // form program; an icon without one has no main window and these do nothing.
    /// The hook on the application window: a minimize with MinimizeToTray sends the program to the
    /// tray, a restore shows the main form again, and an MDI main form's start-up asks OnStartup.
    /// Never takes the message (false): the later hooks see it too.
    bool AppWindowHook(TMessage& Message);
    /// Hides the main form and its taskbar button and shows the icon (IconVisible true).
    virtual void SendToTray();
    /// Hides the main form and its taskbar button; nothing when the icon's owner is no form or there
    /// is no application object or main form.
    void HideMainWindow();
    /// Hides the application window, whose taskbar button stands for the program.
    void HideTaskbarButton();

    /// Turns Bitmap into an icon in Icon at the tray's picture size (16x16 at 96 DPI), with every
    /// pixel of exactly MaskColor transparent (none for clNone): the top-left square of that size,
    /// or, from a bitmap smaller than that but at least 16x16 (one drawn for 96 DPI), its top-left
    /// 16x16 square stretched to it, pixel for pixel. Touches nothing of the component.
    bool IconFromBitmap(const TBitmap& Bitmap, TIcon& Icon, TColor MaskColor);

    /// The size of this icon's picture in the notification area and the DPI it is for: the system's
    /// small-icon size (16x16 at 96 DPI, 24x24 at 144). Pictures from data, files, resources and the
    /// image list are made at this size; a text icon draws at it.
    TIconMetrics TrayIconMetrics() const;

    /// Where the icon is on screen, for a program that opens a window of its own beside it: the
    /// shell's answer (Shell_NotifyIconGetRect) where it gives one, else the place of the last
    /// version-4 callback that carried a position on a monitor (NotifyBehavior 2: the layout the
    /// icon asked the shell for; a position on no monitor is a forgery), else unknown. An icon that
    /// is not in the notification area is unknown, and so is the place heard before its last change
    /// of NotifyBehavior.
    TIconRect IconRect() const;

    /// What identifies this icon to the shell and to the callbacks: a number from 1 to 65,535 (a
    /// version-4 callback carries it in 16 bits), unique among live icons. Numbers count up for the
    /// whole process and come round after 65,535 icons, skipping those of live icons: a number is
    /// handed out again only after 65,535 others. Making an icon while 65,535 live raises
    /// EInvalidOperation.
    UINT TrayId() const;
    /// The notification record as it was last sent (window, number, flags, tip, picture, GUID).
    const TNotifyIconData& NotifyData() const;

protected:
    /// For descendants whose answer to WantsDefaultIcon differs: a virtual call cannot reach the
    /// descendant while this constructor runs, so the answer is handed in.
    TZeltaTrayIcon(TComponent* AOwner, bool WantsDefaultIconWhileConstructing);

    /// Overridable event methods: each raises its event with this component as Sender.
    virtual void Click();
    /// Raises OnDblClick.
    virtual void DblClick();
    /// Raises OnCycle with the index of the image about to be shown.
    virtual void Cycle();
    /// Raises OnMouseDown; X and Y in screen pixels.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Raises OnMouseUp; X and Y in screen pixels.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Raises OnMouseMove; X and Y in screen pixels.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    /// Raises OnMouseEnter.
    virtual void MouseEnter();
    /// Raises OnMouseExit.
    virtual void MouseExit();
    /// Raises OnSelect.
    virtual void Select(bool ByKeyboard);

    /// Puts the current picture into the record; false while designing without a preview (nothing
    /// may be sent). An unreadable picture goes as none.
    bool PrepareNotifyData();
    /// Icon takes Picture, made here Width pixels wide (the shell picture then needs no look at it).
    void ShowMadePicture(TIcon& Icon, TIconHandle Picture, int Width);
    /// Icon's change notice: the new picture goes to the shell.
    void IconChanged(TObject* Sender);

    /// The first step of destruction: the icon's life ends for its tokens (LifeToken), so code that
    /// raised an event sees it gone, and it leaves the shared window's registry, the application
    /// window's hooks, its owner's window and its timers, so nothing reaches it afterwards. A shell
    /// call waits for the shell, and meanwhile the thread handles what other threads send it (the
    /// shell's callbacks among them), when a descendant's part may be gone already. The destructor
    /// calls it; a descendant whose destructor does more than free its members calls it first.
    void Retire();

    /// The tray's picture size changed (a new DPI, or a new small-icon size): the picture is made
    /// again at TrayIconMetrics and the shell updated once. A descendant that draws its own picture
    /// draws it again instead.
    virtual void TrayIconSizeChanged();
    /// The taskbar's theme changed for this icon: LightChanged when it turned light or dark (else
    /// only high contrast changed). The picture for the new taskbar is sent once, and nothing for an
    /// icon whose picture is the same on both. A descendant that draws with the taskbar's colours
    /// draws again instead.
    virtual void TaskbarThemeChanged(bool LightChanged);

private:
    friend class TTrayIconHandler;
    friend struct TTrayIconInternals;

    void Construct(bool WantsDefaultIconNow);
    void ConstructRegistered(UINT TrayId, bool WantsDefaultIconNow);
    void MakeParts(UINT TrayId);
    /// Before an add or a delete: whether it may go (a designer's icon sends only its preview), with
    /// the current picture put into the record.
    bool ReadyToSend();
    /// Whether the icon is meant to be in the notification area: IconVisible, or a designer's preview.
    bool MeantToBeShown() const;
    /// After a refused modify of an icon meant to be shown: one add (AddToTray) with the whole record.
    bool AddLostIcon();
    /// The tip into the record, converted from the program's code page.
    void StoreTip();
    /// The shell's taskbar was made again: a visible icon is added again, with its version.
    void TaskbarCreated();
    void ApplyPreview(bool WantsDefaultIconNow);
    void Unhook();
    /// The cycler's step: raises Cycle; false when its handler destroyed this component.
    bool AnnounceCycle();
    /// What the shell is shown: IconOnLightTaskbar on a light taskbar when it holds a picture and no
    /// list image is showing, else Icon.
    const TIcon& ShownPicture() const;
    /// IconOnLightTaskbar's change notice: the shell is updated when that picture is the one shown.
    void LightIconChanged();
    /// IconOnLightTaskbar made again at Metrics without a send of its own; true when it was.
    bool RemakeLightIcon(const TIconMetrics& Metrics);
    /// The shared window's word that the theme settings changed: the icon compares them with the
    /// ones it follows and acts only on a change of its own.
    void FollowTaskbarTheme();

    /// Where a callback happened: carried by a version-4 callback (Carried), read from the cursor
    /// for the classic and version-3 ones.
    struct TCallbackPoint {
        bool Carried;
        POINT Pos;
    };

    /// Shell callbacks and mouse handling.
    bool SpeaksVersion4() const;
    /// Whether a call to the shell for this icon is under way (its callbacks wait meanwhile).
    bool InShellCall() const;
    /// One callback of the shell, in either layout, once the shared window has decoded it: routed
    /// to the parts and events it concerns.
    void HandleCallback(UINT Notification, const TCallbackPoint& At);
    /// The right and the middle button's presses and releases.
    void HandleOtherButton(UINT Notification, const TCallbackPoint& At);
    /// WM_CONTEXTMENU, NIN_SELECT and NIN_KEYSELECT, which mean a request in version 4 and the
    /// right button's release in version 3.
    void HandleRequest(UINT Notification, const TCallbackPoint& At);
    void RaiseBalloonEvent(UINT Notification);
    void HandleMouseMove(const TCallbackPoint& At);
    void HandleLeftButtonDown(const TCallbackPoint& At);
    void HandleLeftButtonUp(const TCallbackPoint& At);
    void HandleLeftButtonDoubleClick();
    void HandleButton(TMouseButton Button, bool Down, const TCallbackPoint& At);
    void HandleShellHover(bool Open);
    void ActivateDefaultMenuItem();
    void ShowPopupAtCursor();
    void ShowPopupAt(POINT Pos, bool FromKeyboard = false);
    POINT Locate(const TCallbackPoint& At, TShiftState ButtonMember, bool KeysWanted, TShiftState& Shift);

    /// Fields, in the order the component declares them; the parts hold the rest of its state.
    bool enabled_ = true;
    std::unique_ptr<TIcon> icon_; ///< owned; created once, never replaced
    bool iconVisible_ = false;    ///< the intent, whatever the shell answered
    std::string hint_;
    bool showHint_ = true;
    TPopupMenu* popupMenu_ = nullptr; ///< borrowed
    bool leftPopup_ = false;
    bool minimizeToTray_ = false;
    bool designPreview_ = false;
    bool applyingPreview_ = false;
    /// The answer of the most derived class to WantsDefaultIcon, for the constructor and the
    /// destructor, where a virtual call cannot reach it.
    bool defaultIconWanted_ = true;
    bool releasesHandler_ = false;     ///< Retire took this icon from the shared window; its use goes last
    bool addingLost_ = false;          ///< AddToTray runs for AddLostIcon: the shell surely lacks the icon
    std::unique_ptr<TIcon> lightIcon_; ///< owned; created once, never replaced
    bool taskbarLight_ = false;        ///< the taskbar's theme the icon follows now
    bool highContrast_ = false;        ///< and whether high contrast was on then
    /// The last callback was the right button's release (version 4): a menu request now is the mouse's.
    bool rightReleaseHeard_ = false;
    /// The menu request being handled came from the keyboard: the focus goes back after the menu.
    bool menuFromKeyboard_ = false;

    /// The parts, each owned, made once with the icon; the trackers and the cycler lose their
    /// timers when the icon retires.
    std::unique_ptr<TShellRegistration> shell_; ///< the record, the picture sent, GUID, version, what the shell holds
    std::unique_ptr<TClickTracker> clicks_;     ///< the left button's clicks and double clicks
    std::unique_ptr<THoverTracker> hover_;      ///< enter and exit
    std::unique_ptr<TIconCycler> cycler_;       ///< the picture from IconList, and its animation
    /// The link to the program's windows (the forms layer's, in a form program); empty without one.
    std::unique_ptr<TTrayIconHost> host_;
};

} // namespace zelta
