// The notification area on a screen at 144 DPI: this executable runs in a Wine prefix of its own
// (tests/CMakeLists.txt, cmake/wine-run-dpi.sh.in), where a tray picture is 24x24. Wine's shell
// loses the bottom rows of such a picture's mask; every pixel of the slot, bottom rows included, must
// still be the picture the program drew.
#include <gtest/gtest.h>

#include "support/TraySlotCases.h"

namespace {

class NotificationAreaAt144Dpi : public TrayTest { };

TEST_F(NotificationAreaAt144Dpi, ShowsEveryPixelOfTheTextIconAsDrawn)
{
    ExpectTextIconShownWhole(24);
}

TEST_F(NotificationAreaAt144Dpi, IsHandedThePictureWithAlphaThatSaysWhatItsMaskSays)
{
    zelta::TTextTrayIcon icon(nullptr);
    icon.SetColor(zelta::clNone);
    icon.SetText("42");
    ASSERT_TRUE(icon.AddToTray());
    ExpectTheShellIsHandedThePictureWithMatchingAlpha(Sends(), icon.Icon()->Handle());
    icon.RemoveFromTray();
}

} // namespace
