// The picture set from elsewhere: a copy of another picture (SetIcon), and a bitmap made an icon at
// the tray's picture size. A file of its own: a program that sets its picture's handle directly links
// none of it, nor the bitmap, canvas and font code the conversion needs.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

void TZeltaTrayIcon::SetIcon(const TIcon* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIcon");
    cycler_->PictureReplaced();
    // The copy's own notice is not wanted (one send follows), but the notice must be back whatever
    // the copy does: every later picture change reaches the shell through it.
    icon_->OnChange = nullptr;
    shell_->PictureChanged();
    TScopeExit reattach([this] { icon_->OnChange = [this](TObject* sender) { IconChanged(sender); }; });
    icon_->Assign(Value);
    reattach.Run();
    UpdateTray();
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
