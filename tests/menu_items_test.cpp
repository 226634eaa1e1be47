// The menu features tray programs use, on real HMENUs under Wine: radio items and their groups,
// AutoCheck, and a picture per item made at the menu's DPI (here 96; menus_dpi144_test.cpp runs the
// same cases at 144), as the shown menu holds it and as the screen shows it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/Menus.h>
#include "support/MenuDriver.h"
#include "support/MenuPictureCases.h"
#include "support/StoredPicture.h"

using namespace zelta;

namespace {

// Checked marks of Items, as a string of 1 and 0 in order.
std::string Marks(const std::vector<TMenuItem*>& Items)
{
    // Each item adds one character in the order given, so a result compares directly with a
    // literal such as "011", and a mismatch shows which position differs.
    std::string marks;
    for (const TMenuItem* item : Items)
        marks += item->Checked() ? '1' : '0';
    return marks;
}

TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, bool Radio = false, int Group = 0)
{
    // The item has no owner and is still unchecked when it joins Parent. Caption, radio flag and
    // group are set first, so it enters the parent already in its group.
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    item->SetRadioItem(Radio);
    item->SetGroupIndex(Group);
    Parent->Add(item);
    return item;
}

// Under one parent: A, B, E radio items of group 1, C a radio item of group 2, D a check item of
// group 1; and F, a radio item of group 1 under another parent.
struct TRadioFamily {
    // Both parents must stay declared above the item pointers: members are initialized in
    // declaration order, and the initializers below pass &root and &other to AddItem.
    TMenuItem root{nullptr};
    TMenuItem other{nullptr};
    TMenuItem* A = AddItem(&root, "A", true, 1);
    TMenuItem* B = AddItem(&root, "B", true, 1);
    TMenuItem* C = AddItem(&root, "C", true, 2);
    TMenuItem* D = AddItem(&root, "D", false, 1);
    TMenuItem* E = AddItem(&root, "E", true, 1);
    TMenuItem* F = AddItem(&other, "F", true, 1);
    // This order fixes which character of a marks string belongs to which item; the expected
    // strings in the steps depend on it.
    std::vector<TMenuItem*> All() const { return {A, B, C, D, E, F}; }
};

// One family goes through all the steps, so each expected string also contains what earlier steps
// left behind. For example, F stays marked from its own step to the end because nothing under root
// touches it.
TEST(RadioItems, CheckingOneUnchecksOnlyTheOtherRadioItemsOfItsGroupUnderTheSameParent)
{
    struct Step {
        const char* name;
        std::function<void(TRadioFamily&)> act;
        const char* marks; // A B C D E F
    };
    // The later steps change a group or a radio flag instead of a mark. An item that joins a group
    // while checked keeps its mark and the former holder loses it: from "101101", moving C into
    // group 1 clears A and gives "001101".
    const Step steps[] = {
        {"check A", [](TRadioFamily& f) { f.A->SetChecked(true); }, "100000"},
        {"check B: A goes", [](TRadioFamily& f) { f.B->SetChecked(true); }, "010000"},
        {"check C, of another group: B stays", [](TRadioFamily& f) { f.C->SetChecked(true); }, "011000"},
        {"check D, no radio item: B stays", [](TRadioFamily& f) { f.D->SetChecked(true); }, "011100"},
        {"check F, under another parent: B stays", [](TRadioFamily& f) { f.F->SetChecked(true); }, "011101"},
        {"check E: B goes, D stays", [](TRadioFamily& f) { f.E->SetChecked(true); }, "001111"},
        {"uncheck E: none of group 1", [](TRadioFamily& f) { f.E->SetChecked(false); }, "001101"},
        {"check A again", [](TRadioFamily& f) { f.A->SetChecked(true); }, "101101"},
        {"move checked C into group 1: A goes", [](TRadioFamily& f) { f.C->SetGroupIndex(1); }, "001101"},
        {"make D a radio item of group 1 while checked: C goes", [](TRadioFamily& f) { f.D->SetRadioItem(true); },
         "000101"},
        {"check B while D is a radio item: D goes", [](TRadioFamily& f) { f.B->SetChecked(true); }, "010001"},
    };
    // Built once, outside the loop: a step moved, added or removed changes the strings expected
    // from all the steps after it.
    TRadioFamily family;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(family);
        EXPECT_EQ(Marks(family.All()), s.marks);
    }
}

// Each case clicks one item that shares group 3 with a radio sibling, then checks both marks, the
// number of OnClick calls and the mark as the handler saw it.
TEST(RadioItems, AutoCheckChecksARadioItemAndTurnsACheckItemOverBeforeOnClick)
{
    struct Case {
        const char* name;
        bool radio, autoCheck, enabled, checkedBefore;
        bool checkedAfter;
        bool siblingCheckedAfter; // a radio item of the same group, checked before
        int clicks;
    };
    const Case cases[] = {
        {"radio, auto", true, true, true, false, true, false, 1},
        {"radio, auto, already checked: stays", true, true, true, true, true, false, 1},
        {"check item, auto: on", false, true, true, false, true, true, 1},
        {"check item, auto: off", false, true, true, true, false, true, 1},
        {"radio, not auto: nothing but the click", true, false, true, false, false, true, 1},
        {"radio, auto, disabled: nothing", true, true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent for each case keeps marks and groups from carrying over into the next one.
        TMenuItem root(nullptr);
        TMenuItem* sibling = AddItem(&root, "Sibling", true, 3);
        TMenuItem* item = AddItem(&root, "Item", c.radio, 3);
        // The starting mark is set before the sibling's. For a radio item that starts checked the
        // sibling is left alone, since checking it would take the mark away again; a check item
        // keeps its mark beside a checked sibling.
        item->SetChecked(c.checkedBefore);
        // The group's mark is on the sibling unless the item (a radio item of it) has it.
        if (!(c.radio && c.checkedBefore))
            sibling->SetChecked(true);
        item->SetAutoCheck(c.autoCheck);
        item->SetEnabled(c.enabled);
        int clicks = 0;
        // Recorded inside the handler, because the mark read after Click() returns could not tell
        // whether it changed before or after OnClick ran.
        bool checkedAtClick = false;
        item->OnClick = [&](TObject*) {
            ++clicks;
            checkedAtClick = item->Checked();
        };
        item->Click();
        EXPECT_EQ(item->Checked(), c.checkedAfter);
        EXPECT_EQ(sibling->Checked(), c.siblingCheckedAfter);
        EXPECT_EQ(clicks, c.clicks);
        // A disabled item never runs the handler, so there is no recorded mark to compare.
        if (clicks) {
            EXPECT_EQ(checkedAtClick, c.checkedAfter) << "checked before OnClick";
        }
    }
}

// What the shown menu holds for each item: type and state.
std::vector<UINT> ShownTypesAndStates(TPopupMenu& Menu, std::function<void(HWND)> Then)
{
    // Filled by the driver's callback while the menu is open and read after Popup returns. Then
    // runs after the items are recorded and has to bring the menu to its end, by a choice or by
    // EndMenu.
    std::vector<UINT> shown;
    TMenuDriver driver(Menu, [&](HWND MenuWindow, HMENU) {
        // MN_GETHMENU asks the menu window itself which HMENU it displays, so the test reads what
        // is really on show.
        const auto open = reinterpret_cast<HMENU>(SendMessageW(MenuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(open); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE;
            // TRUE makes the index a position rather than a command id. Type and state can share
            // one UINT here because MFT_RADIOCHECK and MFS_CHECKED are different bits.
            GetMenuItemInfoW(open, static_cast<UINT>(i), TRUE, &info);
            shown.push_back(info.fType | info.fState);
        }
        Then(MenuWindow);
    });
    Menu.Popup(100, 100);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a vector cannot do.
    EXPECT_FALSE(driver.TimedOut);
    return shown;
}

TEST(RadioItems, TheShownMenuHasTheRadioTypeAndAChoiceMovesTheMark)
{
    TPopupMenu menu(nullptr);
    TMenuItem* smallItem = AddItem(menu.Items(), "Small", true, 1);
    TMenuItem* largeItem = AddItem(menu.Items(), "Large", true, 1);
    TMenuItem* check = AddItem(menu.Items(), "Check");
    smallItem->SetChecked(true);
    check->SetChecked(true);
    // Only the two radio items get AutoCheck, so choosing Large moves the mark without an OnClick
    // handler, and Check keeps its own state.
    for (TMenuItem* item : {smallItem, largeItem})
        item->SetAutoCheck(true);

    // Open, choose Large with the keyboard.
    const std::vector<UINT> first = ShownTypesAndStates(menu, [](HWND MenuWindow) {
        // Nothing is selected when the menu opens: the first Down selects Small, the second Large,
        // and Return chooses it.
        PostKeys(MenuWindow, {VK_DOWN, VK_DOWN, VK_RETURN});
    });
    // Fatal, because the lines below index three elements.
    ASSERT_EQ(first.size(), 3u);
    // These states were recorded before the keys were posted, so Small still has the mark here,
    // while the item checks further down see the result of the choice.
    EXPECT_EQ(first[0] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFT_RADIOCHECK | MFS_CHECKED});
    EXPECT_EQ(first[1] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFT_RADIOCHECK});
    EXPECT_EQ(first[2] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFS_CHECKED}) << "a check mark, not a radio mark";
    EXPECT_FALSE(smallItem->Checked());
    EXPECT_TRUE(largeItem->Checked());

    // The next menu shows the mark where the choice put it.
    const std::vector<UINT> second = ShownTypesAndStates(menu, [](HWND) { EndMenu(); });
    // EndMenu closed this menu without a choice, so it shows the marks exactly as the first one
    // left them.
    ASSERT_EQ(second.size(), 3u);
    EXPECT_FALSE(second[0] & MFS_CHECKED);
    EXPECT_TRUE(second[1] & MFS_CHECKED);
}

TEST(MenuItemsFromAFormText, TheNewPropertiesReadAndShow)
{
    TComponent root(nullptr);
    auto* images = new TImageList(&root, 16, 16);
    // The list must exist under this name before the text is read, because the menu in the text
    // refers to it as Images1.
    images->SetName("Images1");
    TIcon listPicture;
    listPicture.LoadFromData(MenuPictureFile({16}));
    images->AddIcon(listPicture);
    ReadComponentText(&root,
                      "object Root: TComponent\n"
                      "  object Menu1: TPopupMenu\n"
                      "    Images = Images1\n"
                      "    object Small1: TMenuItem\n"
                      "      AutoCheck = True\n      Caption = 'Small'\n      Checked = True\n"
                      "      GroupIndex = 4\n      ImageIndex = 0\n      RadioItem = True\n"
                      "    end\n"
                      "    object Large1: TMenuItem\n"
                      "      AutoCheck = True\n      Caption = 'Large'\n      GroupIndex = 4\n"
                      "      Icon.Data = {" +
                          FormTextHex(MenuPictureFile({16, 32})) +
                          "}\n"
                          "      RadioItem = True\n"
                          "    end\n"
                          "    object Other1: TMenuItem\n"
                          "      Caption = 'Other group'\n      Checked = True\n      GroupIndex = 5\n"
                          "      RadioItem = True\n"
                          "    end\n"
                          "  end\n"
                          "end\n");
    auto* menu = dynamic_cast<TPopupMenu*>(root.FindComponent("Menu1"));
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> types;
    std::vector<bool> pictures;
    // The callback records the items first and posts the keys last, so the vectors describe the
    // menu as read from the text, not as the choice changes it.
    TMenuDriver driver(*menu, [&](HWND MenuWindow, HMENU) {
        const auto open = reinterpret_cast<HMENU>(SendMessageW(MenuWindow, MN_GETHMENU, 0, 0));
        for (UINT i = 0; i < 3; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_BITMAP;
            GetMenuItemInfoW(open, i, TRUE, &info);
            types.push_back(info.fType | info.fState);
            // A bitmap handle means the item has a picture. Small gets one through ImageIndex,
            // Large from its own Icon.Data, and Other1 names neither.
            pictures.push_back(info.hbmpItem != nullptr);
        }
        PostKeys(MenuWindow, {VK_DOWN, VK_DOWN, VK_RETURN}); // Large
    });
    menu->Popup(100, 100);

    ASSERT_FALSE(driver.TimedOut);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFT_RADIOCHECK | MFS_CHECKED});
    EXPECT_EQ(types[1] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFT_RADIOCHECK});
    EXPECT_EQ(types[2] & (MFT_RADIOCHECK | MFS_CHECKED), UINT{MFT_RADIOCHECK | MFS_CHECKED});
    EXPECT_EQ(pictures, (std::vector<bool>{true, true, false}));
    // AutoCheck and the groups as stored: the choice moved group 4's mark, group 5's stayed.
    const std::vector<TMenuItem*> items{menu->Items()->Items(0), menu->Items()->Items(1), menu->Items()->Items(2)};
    // Small started with group 4's mark and Large took it, while Other1 in group 5 was untouched:
    // "101" became "011".
    EXPECT_EQ(Marks(items), "011");
}

TEST(MenuPictures, ShownItemsCarryPremultipliedBitmapsOfThePictureAt96Dpi)
{
    // The argument is the picture size in pixels expected at 96 DPI, the size of a small icon
    // there; the cases themselves are shared with the run at 144 DPI.
    ExpectShownMenuItemBitmapsAt(16);
}

TEST(MenuPictures, TheScreenShowsThePictureWhole)
{
    ExpectMenuPicturesOnScreenAt(16);
}

} // namespace
