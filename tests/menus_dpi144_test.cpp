// Menu pictures on a screen at 144 DPI: this executable runs in a Wine prefix of its own (see
// tests/CMakeLists.txt), where a menu's pictures are 24x24: the image made for that size, not one
// stretched from 16 or shrunk from 32, in the shown menu and on screen.
#include <gtest/gtest.h>

#include <zeltatray/shell/Dpi.h>
#include "support/MenuPictureCases.h"

namespace {

TEST(MenuPicturesAt144Dpi, TheScreenIsAt144Dpi)
{
    EXPECT_EQ(zelta::ScreenDpi(), 144u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 24);
}

TEST(MenuPicturesAt144Dpi, ShownItemsCarryTheImageMadeFor24Pixels)
{
    ExpectShownMenuItemBitmapsAt(24);
}

TEST(MenuPicturesAt144Dpi, TheScreenShowsThePictureWhole)
{
    ExpectMenuPicturesOnScreenAt(24);
}

} // namespace
