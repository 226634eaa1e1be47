#pragma once
// A form program with a tray icon: a button sends the form to the tray, where the icon's double
// click or its menu's "Restore" brings it back. The icon's menu has a checked item that animates
// the icon through pictures drawn at run time, a quiet balloon with a picture of its own, and the
// icon's place on the screen.
#include <windows.h>

#include <string>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

//! [main form]
class TMainForm : public zelta::TForm {
public:
    explicit TMainForm(zelta::TComponent* AOwner);
    ~TMainForm() override;

    // The form's components: made with the form as their owner, so the form destroys them.
    zelta::TButton* ToTray = nullptr;
    zelta::TZeltaTrayIcon* Tray = nullptr;
    zelta::TPopupMenu* Menu = nullptr;
    zelta::TMenuItem* Animate = nullptr;
    zelta::TImageList* Frames = nullptr;

private:
    void BuildMenu();
    void DrawFrames();
    void ShowQuietBalloon();
    void ShowWhere();
};
//! [main form]

inline TMainForm::TMainForm(zelta::TComponent* AOwner) : zelta::TForm(AOwner)
{
    //! [form]
    SetCaption("Form and tray");
    SetClientWidth(240);
    SetClientHeight(64);

    ToTray = new zelta::TButton(this); // owned by the form, shown in it
    ToTray->SetParent(this);
    ToTray->SetBounds(16, 16, 96, 25);
    ToTray->SetCaption("To the tray");
    ToTray->OnClick = [](zelta::TObject*) { zelta::Application->Minimize(); }; // MinimizeToTray takes it to the tray
    //! [form]

    //! [minimize to tray]
    Tray = new zelta::TZeltaTrayIcon(this); // owned by the form: its minimize goes to the tray
    Tray->Icon()->LoadFromResourceName(nullptr, "MAINICON");
    Tray->SetHint("Form and tray");
    Tray->SetMinimizeToTray(true);
    Tray->OnMinimizeToTray = [this](zelta::TObject*) {
        Tray->ShowBalloon("Form and tray", "Still running. Double-click the icon to restore.", zelta::bikInfo, 5);
    };
    Tray->SetIconVisible(true);
    //! [minimize to tray]

    BuildMenu();
    DrawFrames();

    //! [application hook]
    // Every message of the application window passes here first; false lets it go on as usual.
    zelta::Application->HookMainWindow(this, [this](zelta::TMessage& Message) {
        if (Message.Msg == WM_QUERYENDSESSION)
            Tray->SetIconVisible(false); // Windows is ending the session: the icon leaves first
        return false;
    });
    //! [application hook]
}

inline TMainForm::~TMainForm()
{
    zelta::Application->UnhookMainWindow(this); // the key it was installed under
}

inline void TMainForm::BuildMenu()
{
    //! [menu items]
    Menu = new zelta::TPopupMenu(this);
    auto* restore = new zelta::TMenuItem(this); // owned by the form, held by the menu's root item
    restore->SetCaption("Restore");
    restore->SetDefault(true); // bold; a double click on the icon chooses it
    restore->OnClick = [](zelta::TObject*) { zelta::Application->Restore(); };
    Menu->Items()->Add(restore);

    Animate = new zelta::TMenuItem(this);
    Animate->SetCaption("Animate");
    Animate->OnClick = [this](zelta::TObject*) {
        const bool on = !Tray->CycleIcons();
        Tray->SetIconList(on ? Frames : nullptr); // null: the icon's own picture again
        Tray->SetCycleIcons(on);
    };
    Menu->Items()->Add(Animate);

    auto* separator = new zelta::TMenuItem(this);
    separator->SetCaption("-");
    Menu->Items()->Add(separator);

    auto* quiet = new zelta::TMenuItem(this);
    quiet->SetCaption("Quiet balloon");
    quiet->OnClick = [this](zelta::TObject*) { ShowQuietBalloon(); };
    Menu->Items()->Add(quiet);

    auto* where = new zelta::TMenuItem(this);
    where->SetCaption("Where is the icon?");
    where->OnClick = [this](zelta::TObject*) { ShowWhere(); };
    Menu->Items()->Add(where);

    auto* quit = new zelta::TMenuItem(this);
    quit->SetCaption("Quit");
    quit->OnClick = [](zelta::TObject*) { zelta::Application->Terminate(); };
    Menu->Items()->Add(quit);

    Menu->OnPopup = [this](zelta::TObject*) { Animate->SetChecked(Tray->CycleIcons()); }; // before the menu shows
    Tray->SetPopupMenu(Menu);
    //! [menu items]
}

inline void TMainForm::DrawFrames()
{
    //! [frames]
    // Four pictures of a level that rises, drawn at the tray's own size (16x16 at 96 DPI).
    const zelta::TIconMetrics size = Tray->TrayIconMetrics();
    Frames = new zelta::TImageList(this, size.Width, size.Height);
    for (int frame = 0; frame < 4; ++frame) {
        zelta::TBitmap picture;
        picture.SetSize(size.Width, size.Height);
        {
            zelta::TBitmapPaint paint(picture); // one DC for the whole drawing
            zelta::TCanvas& canvas = picture.Canvas();
            canvas.Brush().SetColor(zelta::clFuchsia); // the mask colour: transparent in the tray
            canvas.FillRect(RECT{0, 0, size.Width, size.Height});
            const int level = size.Height - (frame + 1) * size.Height / 4;
            canvas.Brush().SetColor(zelta::clYellow);
            canvas.FillRect(RECT{2, level, size.Width - 2, size.Height});
            canvas.Brush().SetColor(zelta::clNavy);
            canvas.FrameRect(RECT{1, 0, size.Width - 1, size.Height});
        }
        Frames->AddMasked(picture, zelta::clFuchsia);
    }
    Tray->SetCycleInterval(250); // with IconList and CycleIcons: a new picture every 250 ms
    //! [frames]
}

inline void TMainForm::ShowQuietBalloon()
{
    //! [balloon options]
    zelta::TIcon picture; // the shell copies it: it may go when ShowBalloon returns
    picture.SetHandle(zelta::CopyStockIcon(IDI_INFORMATION));
    zelta::TBalloonOptions options;
    options.Picture = &picture;
    options.NoSound = true;
    options.RespectQuietTime = true; // not while the user presents or plays full screen
    if (!Tray->ShowBalloon("Quiet", "No sound, and a picture of its own.", zelta::bikNone, 10, options))
        Tray->SetHint("Form and tray: the shell refused the balloon");
    //! [balloon options]
}

inline void TMainForm::ShowWhere()
{
    //! [icon rect]
    const zelta::TIconRect where = Tray->IconRect();
    std::string text = "Nobody says where it is.";
    if (where.Source != zelta::irsUnknown)
        text = "At " + std::to_string(where.Rect.left) + ", " + std::to_string(where.Rect.top) +
            (where.Source == zelta::irsShell ? ", as the shell says." : ", where the last click was.");
    Tray->ShowBalloon("The icon", text, zelta::bikInfo, 5);
    //! [icon rect]
}
