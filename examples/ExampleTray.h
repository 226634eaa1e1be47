#pragma once
// The core both examples share: an icon with a tip, a picture for a light taskbar and a click
// handler, a right-click menu with "Show balloon", a choice of the balloon's kind (two radio items)
// and "Quit", and a text icon that counts the seconds the program has run.
#include <functional>
#include <string>
#include <utility>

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
        // Shown instead while the taskbar is light; the icon follows the user's changes by itself.
        icon_.IconOnLightTaskbar()->LoadFromResourceName(nullptr, "MAINICON_LIGHT");
        icon_.SetHint("ZeltaTray example");
        icon_.OnClick = [this](zelta::TObject*) {
            icon_.ShowBalloon("Click", "The icon was clicked.", zelta::bikInfo, 5);
        };
        //! [tray icon]

        //! [popup menu]
        auto* show = new zelta::TMenuItem(&menu_); // owned by the menu
        show->SetCaption("Show balloon");
        show->OnClick = [this](zelta::TObject*) {
            icon_.ShowBalloon("Hello", "A balloon from the menu.", balloonKind_, 5);
        };
        menu_.Items()->Add(show);
        AddSeparator();
        //! [radio group]
        // Two choices of which one holds: radio items of one group, the mark moved by the choice.
        for (const auto& [caption, kind] :
             {std::pair{"Information balloons", zelta::bikInfo}, std::pair{"Warning balloons", zelta::bikWarning}}) {
            auto* choice = new zelta::TMenuItem(&menu_);
            choice->SetCaption(caption);
            choice->SetRadioItem(true);
            choice->SetGroupIndex(1);
            choice->SetAutoCheck(true);
            choice->SetChecked(kind == balloonKind_);
            choice->OnClick = [this, kind = kind](zelta::TObject*) { balloonKind_ = kind; };
            menu_.Items()->Add(choice);
        }
        //! [radio group]
        AddSeparator();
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
    void AddSeparator()
    {
        auto* line = new zelta::TMenuItem(&menu_);
        line->SetCaption("-");
        menu_.Items()->Add(line);
    }

    zelta::TBalloonIconKind balloonKind_ = zelta::bikInfo; // the menu's balloon, as the radio items choose
    zelta::TPopupMenu menu_{nullptr};                      // declared before the icon, which borrows it
    zelta::TZeltaTrayIcon icon_{nullptr};
    zelta::TTextTrayIcon counter_{nullptr};
    //! [timer]
    int seconds_ = 0;
    zelta::TSimpleTimer everySecond_{1000,
                                     [this](zelta::TObject*) { counter_.SetText(std::to_string(++seconds_ % 100)); }};
    //! [timer]
};
