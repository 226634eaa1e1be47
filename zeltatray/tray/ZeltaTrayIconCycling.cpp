// The tray picture from an image list and its animation (the cycler holds both), and bitmap-to-icon
// conversion.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

TCustomImageList* TZeltaTrayIcon::IconList() const
{
    return cycler_->List();
}

void TZeltaTrayIcon::SetIconList(TCustomImageList* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconList");
    cycler_->SetList(Value);
}

int TZeltaTrayIcon::IconIndex() const
{
    return cycler_->Index();
}

void TZeltaTrayIcon::SetIconIndex(int Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconIndex");
    cycler_->SetIndex(Value);
}

bool TZeltaTrayIcon::CycleIcons() const
{
    return cycler_->Cycling();
}

void TZeltaTrayIcon::SetCycleIcons(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetCycleIcons");
    cycler_->SetCycling(Value);
}

uint32_t TZeltaTrayIcon::CycleInterval() const
{
    return cycler_->Interval();
}

void TZeltaTrayIcon::SetCycleInterval(uint32_t Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetCycleInterval");
    cycler_->SetInterval(Value);
}

bool TZeltaTrayIcon::AnnounceCycle()
{
    const TLifeToken life = LifeToken();
    Cycle();
    return life.Alive();
}

void TZeltaTrayIcon::Cycle()
{
    if (OnCycle) // the next index is worked out only for a handler
        Raise(OnCycle, this, cycler_->NextIndex());
}

bool TZeltaTrayIcon::IconFromBitmap(const TBitmap& Bitmap, TIcon& Icon, TColor MaskColor)
{
    constexpr int kDesignSquare = 16;
    const TIconMetrics metrics = TrayIconMetrics();
    const bool drawnForDesignDpi = Bitmap.Width() < metrics.Width || Bitmap.Height() < metrics.Height;
    if (drawnForDesignDpi && Bitmap.Width() >= kDesignSquare && Bitmap.Height() >= kDesignSquare) {
        // Stretched by whole pixels, so the mask colour stays exactly itself.
        TBitmap stretched;
        stretched.SetSize(metrics.Width, metrics.Height);
        {
            const TBitmapDC target(stretched.Handle());
            const TBitmapDC source(Bitmap.Handle());
            SetStretchBltMode(target.get(), COLORONCOLOR);
            StretchBlt(target.get(), 0, 0, metrics.Width, metrics.Height, source.get(), 0, 0, kDesignSquare,
                       kDesignSquare, SRCCOPY);
        }
        ShowMadePicture(Icon, CreateIconFromBitmap(stretched, metrics.Width, metrics.Height, MaskColor), metrics.Width);
        return true;
    }
    // Smaller than 16x16: "Invalid image size".
    ShowMadePicture(Icon, CreateIconFromBitmap(Bitmap, metrics.Width, metrics.Height, MaskColor), metrics.Width);
    return true;
}

void TZeltaTrayIcon::ShowMadePicture(TIcon& Icon, TIconHandle Picture, int Width)
{
    shell_->ExpectPicture(Picture.get(), Width);
    Icon.SetHandle(Picture.release());
}

} // namespace zelta
