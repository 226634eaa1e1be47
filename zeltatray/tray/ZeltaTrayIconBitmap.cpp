// Bitmap-to-icon conversion at the tray's picture size. A file of its own: a program that never
// converts a bitmap links none of the bitmap, canvas and font code it needs.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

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
