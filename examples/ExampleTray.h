#pragma once
// The core both examples share: an icon with a tip and a click handler, a right-click menu with
// "Show balloon" and "Quit", and a text icon that counts the seconds the program has run.
#include <functional>
#include <string>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

class TExampleTray {
public:
    // Quit ends the program's message loop; the icons leave when this object goes.
    explicit TExampleTray(std::function<void()> Quit)
    {
        //! [tray icon]
        icon_.Icon()->LoadFromResourceName(nullptr, "MAINICON"); // from the program's resources
        icon_.SetHint("ZeltaTray example");
        icon_.OnClick = [this](zelta::TObject*) {
            icon_.ShowBalloon("Click", "The icon was clicked.", zelta::bikInfo, 5);
        };
        //! [tray icon]

        //! [popup menu]
        auto* show = new zelta::TMenuItem(&menu_); // owned by the menu
        show->SetCaption("Show balloon");
        show->OnClick = [this](zelta::TObject*) {
            icon_.ShowBalloon("Hello", "A balloon from the menu.", zelta::bikInfo, 5);
        };
        menu_.Items()->Add(show);
        auto* quit = new zelta::TMenuItem(&menu_);
        quit->SetCaption("Quit");
        quit->OnClick = [Quit](zelta::TObject*) { Quit(); };
        menu_.Items()->Add(quit);
        icon_.SetPopupMenu(&menu_);
        //! [popup menu]

        //! [text icon]
        counter_.SetHint("Seconds running");
        counter_.Font()->SetColor(zelta::clNavy); // the component's own font: a change draws the picture again
        counter_.Options()->SetOffsetY(1);        // the text one pixel lower (at 96 DPI; scaled with it)
        counter_.SetText("0");
        //! [text icon]
        //! [timer start]
        everySecond_.SetActive(true);
        //! [timer start]

        //! [show]
        icon_.SetIconVisible(true);
        counter_.SetIconVisible(true);
        icon_.ShowBalloon("ZeltaTray", "The example is running. Right-click the icon for its menu.", zelta::bikInfo, 5);
        //! [show]
    }

private:
    zelta::TPopupMenu menu_{nullptr}; // declared before the icon, which borrows it
    zelta::TZeltaTrayIcon icon_{nullptr};
    zelta::TTextTrayIcon counter_{nullptr};
    //! [timer]
    int seconds_ = 0;
    zelta::TSimpleTimer everySecond_{1000,
                                     [this](zelta::TObject*) { counter_.SetText(std::to_string(++seconds_ % 100)); }};
    //! [timer]
};
