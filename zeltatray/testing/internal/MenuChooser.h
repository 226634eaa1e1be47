#pragma once
// Chooses an item of the popup menu that opens while it lives, from inside the menu's own loop, the
// way a user does with the keyboard: the menu loop then returns that item as the choice.
#include <windows.h>

#include <string>

#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

class TMenuChooser {
public:
    // Caption: a top-level item's caption in the program's code page; empty: close the menu.
    explicit TMenuChooser(const std::string& Caption);
    TMenuChooser(const TMenuChooser&) = delete;
    TMenuChooser& operator=(const TMenuChooser&) = delete;

    // A menu opened and was closed as asked: with the item chosen, or (empty caption) with none.
    bool Done() const { return done_; }

private:
    void Look();
    // The position of the item to choose among those the keyboard steps through; -1: none.
    int StepsTo(HMENU Menu) const;

    std::wstring caption_;
    bool acted_ = false;
    bool done_ = false;
    // Its timer ticks inside the menu's loop, which dispatches the thread's messages.
    TOwnedWindow window_;
};

} // namespace zelta
