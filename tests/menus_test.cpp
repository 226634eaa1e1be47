// Popup menus on real HMENUs: the item tree, Click, and Popup driven from inside the menu's own
// modal loop under Wine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>
#include "support/CodePages.h"
#include "support/FreedMemoryTrap.h"
#include "support/MenuDriver.h"

using namespace zelta;

namespace {

// What an OnClick handler leaves behind for the test to check. Handlers hold it by pointer or
// reference, so it must stay alive until the last click can come.
struct TClickRecord {
    int clicks = 0;
    TObject* sender = nullptr;
};

// Builds an item with no owner component and hangs it under Parent, so the tree alone decides how
// long it lives. Without a Record the item gets no handler, which suits separators, submenu
// headers and items that are only looked at.
TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, TClickRecord* Record = nullptr)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    if (Record)
        item->OnClick = [Record](TObject* Sender) {
            ++Record->clicks;
            Record->sender = Sender;
        };
    Parent->Add(item);
    return item;
}

// Reads by position, not by command id. The zeroed buffer makes a separator, or a failed call,
// come back as an empty string; 64 counts the terminator, so a text is cut after 63 characters.
std::wstring MenuText(HMENU Menu, UINT Pos)
{
    wchar_t text[64] = {};
    GetMenuStringW(Menu, Pos, text, 64, MF_BYPOSITION);
    return text;
}

// Merges state and type into one word, which works because the MFS_ and MFT_ bits do not overlap:
// one value can be tested for MFS_CHECKED and for MFT_SEPARATOR alike. A failed query gives 0, so
// no flag appears set.
UINT MenuState(HMENU Menu, UINT Pos)
{
    MENUITEMINFOW info{};
    // The system rejects the structure unless its size is filled in first.
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    GetMenuItemInfoW(Menu, Pos, TRUE, &info);
    return info.fState | info.fType;
}

// ---- Items ----

TEST(MenuItem, ClickCallsOnClickWithTheItemUnlessDisabled)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // Item and record are made anew for each round, so the enabled round's click cannot count
        // in the disabled one.
        TMenuItem item(nullptr);
        TClickRecord record;
        item.OnClick = [&](TObject* Sender) {
            ++record.clicks;
            record.sender = Sender;
        };
        item.SetEnabled(enabled);
        item.Click();
        EXPECT_EQ(record.clicks, enabled ? 1 : 0);
        EXPECT_EQ(record.sender, enabled ? &item : nullptr);
    }
}

// Counts destructor runs in an int that outlives the item; a tally equal to the number of items
// made means each died exactly once.
struct TCountedItem : TMenuItem {
    TCountedItem(TComponent* AOwner, int& Deaths) : TMenuItem(AOwner), deaths(Deaths) { }
    ~TCountedItem() override { ++deaths; }
    int& deaths;
};

TEST(MenuItem, AddMovesAnItemAndDestroyingItLeavesItsParentAndOwner)
{
    // Declared before the form, because the form still destroys first at the end of the scope and
    // that destructor writes here.
    int deaths = 0;
    TComponent form(nullptr);
    // The menu is on the stack yet owned by the form. Being declared later, it is destroyed
    // earlier and takes itself off the form's list, so the form does not delete it.
    TPopupMenu menu(&form);
    auto* first = new TCountedItem(&form, deaths);
    auto* second = new TCountedItem(&form, deaths);
    menu.Items()->Add(first);
    menu.Items()->Add(second);
    first->Add(second); // moves: one parent at a time
    EXPECT_EQ(menu.Items()->Count(), 1);
    EXPECT_EQ(second->Parent(), first);
    // second already sits under first, so adding first to second would close a loop.
    EXPECT_THROW(second->Add(first), EInvalidOperation); // no cycles

    delete second;
    EXPECT_EQ(first->Count(), 0);
    // The form had three components (menu, first, second); deleting second took it off this list
    // as well as out of first.
    EXPECT_EQ(form.ComponentCount(), 2); // the menu and first
    // Remove only detaches: deaths stays at 1, from second, and first still belongs to the form.
    menu.Items()->Remove(first);
    EXPECT_EQ(first->Parent(), nullptr);
    EXPECT_EQ(menu.Items()->Count(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(MenuItem, ItemsOwnedByAFormAndAMenuDieOnceWhicheverGoesFirst)
{
    for (bool menuFirst : {true, false}) {
        SCOPED_TRACE(menuFirst ? "menu destroyed first" : "items destroyed first");
        int deaths = 0;
        {
            auto form = std::make_unique<TComponent>(nullptr);
            TPopupMenu* menu = nullptr;
            if (menuFirst) // the form destroys last to first: the items go first
                menu = new TPopupMenu(form.get());
            auto* sub = new TCountedItem(form.get(), deaths);
            auto* leaf = new TCountedItem(form.get(), deaths);
            if (!menuFirst)
                menu = new TPopupMenu(form.get());
            menu->Items()->Add(sub);
            sub->Add(leaf);
            // Deleting the menu takes the whole tree with it, the nested leaf included, and both
            // items leave the form too. The form then has nothing left to delete, so the count of
            // 2 must still hold after it is gone.
            if (menuFirst) {
                delete menu;
                EXPECT_EQ(deaths, 2);
                EXPECT_EQ(form->ComponentCount(), 0);
            }
        }
        EXPECT_EQ(deaths, 2);
    }
}

// ---- Popup ----

TEST(PopupMenu, PopupReturnsAfterTheMenuClosedAndThenClicksTheChosenItem)
{
    TPopupMenu menu(nullptr);
    TClickRecord first, second;
    AddItem(menu.Items(), "First", &first);
    AddItem(menu.Items(), "-");
    TMenuItem* secondItem = AddItem(menu.Items(), "Second", &second);
    // Starts at -1 so that a handler that never ran differs from one that ran with 0 menus shown.
    int menusShownAtOnPopup = -1;
    // Nothing is selected at first: Down selects First, the next Down skips the separator to
    // Second, and Enter chooses it.
    TMenuDriver driver(menu, [](HWND MenuWindow, HMENU) { PostKeys(MenuWindow, {VK_DOWN, VK_DOWN, VK_RETURN}); });
    menu.OnPopup = [&](TObject*) { menusShownAtOnPopup = driver.MenusShown; };
    bool closedAtClick = false;
    // The capture copies the recording handler before the assignment replaces it, so the wrapper
    // notes whether the menu has closed and then still records the click.
    secondItem->OnClick = [&, click = secondItem->OnClick](TObject* Sender) {
        closedAtClick = driver.LoopExited && !IsWindowVisible(driver.MenuWindow);
        click(Sender);
    };

    menu.Popup(100, 100);

    EXPECT_FALSE(driver.TimedOut);
    EXPECT_EQ(menusShownAtOnPopup, 0); // OnPopup ran before the menu showed
    EXPECT_EQ(first.clicks, 0);
    EXPECT_EQ(second.clicks, 1);
    EXPECT_EQ(second.sender, secondItem);
    EXPECT_TRUE(closedAtClick);
    // Shows that the live count does rise while the menu is open; without this the 0 below would
    // prove nothing.
    EXPECT_GT(driver.LiveMenusInLoop, 0);
    EXPECT_EQ(TMenuHandle::Live(), 0); // the HMENU did not outlive Popup
}

TEST(PopupMenu, CancelingTheMenuClicksNothing)
{
    struct Case {
        const char* name;
        bool itemEnabled;
        TMenuDriver::TAct cancel;
    };
    const Case cases[] = {
        {"EndMenu", true, [](HWND, HMENU) { EndMenu(); }},
        {"Escape", true,
         [](HWND MenuWindow, HMENU) {
             // Down selects the item first, so Escape is tested with something highlighted that
             // could have been clicked.
             PostKeys(MenuWindow, {VK_DOWN, VK_ESCAPE});
         }},
        // Enter on a disabled item leaves the menu open; the cancel request queued behind it closes it.
        {"Enter on a disabled item", false,
         [](HWND MenuWindow, HMENU) {
             PostKeys(MenuWindow, {VK_DOWN, VK_RETURN});
             PostMessageW(MenuWindow, WM_CANCELMODE, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPopupMenu menu(nullptr);
        TClickRecord record;
        AddItem(menu.Items(), "Item", &record)->SetEnabled(c.itemEnabled);
        TMenuDriver driver(menu, c.cancel);
        menu.Popup(100, 100);
        EXPECT_FALSE(driver.TimedOut);
        // Rules out a pass where no click came only because no menu ever opened.
        EXPECT_EQ(driver.MenusShown, 1);
        EXPECT_EQ(record.clicks, 0);
    }
}

TEST(PopupMenu, ShownMenuCarriesCaptionsStatesAndTheDefaultItem)
{
    // A caption in the program's code page shows as its characters, here Russian in UTF-8.
    const TProgramCodePageScope codePage(CP_UTF8);
    TPopupMenu menu(nullptr);
    AddItem(menu.Items(), InCodePage(L"Открыть", CP_UTF8))->SetDefault(true);
    AddItem(menu.Items(), "Hidden")->SetVisible(false);
    AddItem(menu.Items(), "-");
    AddItem(menu.Items(), "Checked")->SetChecked(true);
    AddItem(menu.Items(), "Disabled")->SetEnabled(false);
    AddItem(menu.Items(), "Also default")->SetDefault(true); // only the first default counts

    // GetMenuDefaultItem answers -1 for a menu without a default, so -2 means the callback never
    // ran.
    int count = 0, defaultPos = -2;
    std::vector<std::wstring> texts;
    std::vector<UINT> states;
    // Everything is copied out inside the loop, because the HMENU is gone once Popup returns.
    TMenuDriver driver(menu, [&](HWND, HMENU Menu) {
        count = GetMenuItemCount(Menu);
        defaultPos = static_cast<int>(GetMenuDefaultItem(Menu, TRUE, 0));
        for (int i = 0; i < count; ++i) {
            texts.push_back(MenuText(Menu, i));
            states.push_back(MenuState(Menu, i));
        }
        EndMenu();
    });
    menu.Popup(100, 100);

    ASSERT_FALSE(driver.TimedOut);
    // Six items were added and the hidden one is left out, so later positions shift down by one:
    // the separator, third in the tree, is at 1. An assertion, since the lines below index up to
    // states[4].
    ASSERT_EQ(count, 5);
    EXPECT_EQ(defaultPos, 0);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Открыть", L"", L"Checked", L"Disabled", L"Also default"}));
    EXPECT_TRUE(states[0] & MFS_DEFAULT);
    EXPECT_TRUE(states[1] & MFT_SEPARATOR);
    EXPECT_TRUE(states[2] & MFS_CHECKED);
    EXPECT_TRUE(states[3] & MFS_GRAYED);
    EXPECT_FALSE(states[4] & MFS_DEFAULT);
    EXPECT_EQ(menu.Items()->DefaultItem(), menu.Items()->Items(0));
}

TEST(PopupMenu, SubmenuItemsAreShownAndChosen)
{
    TPopupMenu menu(nullptr);
    TClickRecord top, inner;
    AddItem(menu.Items(), "Top", &top);
    TMenuItem* sub = AddItem(menu.Items(), "More");
    AddItem(sub, "Inner 1");
    TMenuItem* innerItem = AddItem(sub, "Inner 2", &inner);

    HMENU subMenu = nullptr;
    std::wstring innerText;
    TMenuDriver driver(menu, [&](HWND MenuWindow, HMENU Menu) {
        subMenu = GetSubMenu(Menu, 1);
        innerText = MenuText(subMenu, 1);
        // Right opens the submenu on its first item; the loop applies the keys to the open submenu.
        PostKeys(MenuWindow, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    });
    menu.Popup(100, 100);

    EXPECT_FALSE(driver.TimedOut);
    EXPECT_NE(subMenu, nullptr);
    EXPECT_EQ(innerText, L"Inner 2");
    EXPECT_EQ(driver.MenusShown, 2);
    EXPECT_EQ(top.clicks, 0);
    EXPECT_EQ(inner.clicks, 1);
    EXPECT_EQ(inner.sender, innerItem);
    EXPECT_EQ(TMenuHandle::Live(), 0);
}

TEST(PopupMenu, PopupInsideTheOpenMenuDoesNothing)
{
    TPopupMenu menu(nullptr);
    TClickRecord record;
    AddItem(menu.Items(), "Item", &record);
    int popups = 0;
    menu.OnPopup = [&](TObject*) { ++popups; };
    TMenuDriver driver(menu, [&](HWND MenuWindow, HMENU) {
        // The nested call comes before the keys, so the click that follows also shows that the
        // outer menu still works. popups staying at 1 shows that the nested call did not even
        // reach OnPopup.
        menu.Popup(10, 10); // as a tray icon's window procedure would, nested in the menu loop
        PostKeys(MenuWindow, {VK_DOWN, VK_RETURN});
    });
    menu.Popup(100, 100);

    EXPECT_FALSE(driver.TimedOut);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(driver.MenusShown, 1);
    EXPECT_EQ(record.clicks, 1);
}

TEST(PopupMenu, DestroyedInsideItsOwnLoopPopupReturnsAndClicksNothing)
{
    auto* menu = new TPopupMenu(nullptr);
    TClickRecord record;
    AddItem(menu->Items(), "Item", &record);
    TMenuDriver driver(*menu, [&](HWND MenuWindow, HMENU) {
        PostKeys(MenuWindow, {VK_DOWN, VK_RETURN});
        // Popup is still on the stack beneath this delete and has to return through a destroyed
        // object. The keys posted before it would choose the item if the menu lived on, hence the
        // check for 0 clicks.
        delete menu;
    });
    menu->Popup(100, 100);

    EXPECT_FALSE(driver.TimedOut);
    EXPECT_EQ(record.clicks, 0);
    EXPECT_EQ(TMenuHandle::Live(), 0);
}

// Whichever handler destroys the menu (OnPopup before it shows, a window procedure inside its loop,
// the chosen item's OnClick after it closed), Popup returns and touches nothing of the destroyed
// menu: its memory, taken back by the trap, keeps the trap's pattern, and its token says it is gone.
TEST(PopupMenu, DestroyedByAnyOfItsHandlersPopupTouchesNothingOfIt)
{
    enum class Where { OnPopup, InsideTheLoop, OnClick };
    struct Case {
        const char* name;
        Where where;
        int menusShown;
        int clicks;
    };
    const Case cases[] = {
        {"in OnPopup", Where::OnPopup, 0, 0},
        {"inside its loop", Where::InsideTheLoop, 1, 0},
        {"in the chosen item's OnClick", Where::OnClick, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFreedMemoryTrap trap;
        auto* menu = new TPopupMenu(nullptr);
        // Taken while the menu exists; afterwards only the token can be asked whether it is alive.
        const TLifeToken life = menu->LifeToken();
        // The trap can take back only memory already freed, so the delete comes first. Both types
        // are taken because the menu's items die with it.
        const auto destroy = [&] {
            delete menu;
            trap.TakeFor<TPopupMenu>();
            trap.TakeFor<TMenuItem>();
        };
        TClickRecord record;
        TMenuItem* item = AddItem(menu->Items(), "Item", &record);
        if (c.where == Where::OnClick)
            item->OnClick = [&, click = item->OnClick](TObject* Sender) {
                // The click is recorded first: destroy() deletes the item whose OnClick this is,
                // so nothing captured here may be used after it.
                click(Sender);
                destroy();
            };
        if (c.where == Where::OnPopup)
            menu->OnPopup = [&](TObject*) { destroy(); };
        // The keys are posted in every case that gets this far. They choose the item when OnClick
        // is to destroy the menu, and must choose nothing when the menu dies here. In the OnPopup
        // case no menu shows, so this never runs.
        TMenuDriver driver(*menu, [&](HWND MenuWindow, HMENU) {
            PostKeys(MenuWindow, {VK_DOWN, VK_RETURN});
            if (c.where == Where::InsideTheLoop)
                destroy();
        });
        menu->Popup(100, 100);

        EXPECT_FALSE(driver.TimedOut);
        EXPECT_FALSE(life.Alive());
        EXPECT_TRUE(trap.Intact()) << "Popup wrote to its destroyed menu";
        EXPECT_EQ(driver.MenusShown, c.menusShown);
        EXPECT_EQ(record.clicks, c.clicks);
        EXPECT_EQ(TMenuHandle::Live(), 0);
    }
}

TEST(PopupMenu, PopupComponentIsClearedWhenThatComponentIsRemoved)
{
    TComponent form(nullptr);
    TPopupMenu menu(&form);
    auto* opener = new TComponent(&form);
    auto* other = new TComponent(&form);
    menu.SetPopupComponent(opener);

    // A sibling goes first, to show that the menu compares the removed component with its own and
    // does not clear the reference at just any removal.
    delete other;
    EXPECT_EQ(menu.PopupComponent(), opener);
    // Without the clearing, PopupComponent() would return a pointer to a deleted object.
    delete opener;
    EXPECT_EQ(menu.PopupComponent(), nullptr);
}

} // namespace
