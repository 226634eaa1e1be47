#include <zeltatray/platform/Graphics.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/Text.h>

namespace zelta {

COLORREF ColorToRGB(TColor Color)
{
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color);
}

// ---------------------------------------------------------------------------------------------
// Icons

namespace {

// The icon-file layout: a directory, one entry per image, then the images (a BITMAPINFOHEADER
// with colour and AND mask, or PNG data) at the offsets the entries give.
#pragma pack(push, 1)
struct TIconDir {
    WORD Reserved;
    WORD Type;   // 1 for icons
    WORD Count;
};
struct TIconDirEntry {
    BYTE Width;   // 0 means 256
    BYTE Height;  // 0 means 256
    BYTE ColorCount;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInRes;
    DWORD ImageOffset;
};
#pragma pack(pop)
static_assert(sizeof(TIconDir) == 6 && sizeof(TIconDirEntry) == 16, "icon-file layout");

struct TIconImage {
    const uint8_t* Bits;
    DWORD Size;
};

TIconDirEntry ReadEntry(const std::vector<uint8_t>& data, int index)
{
    TIconDirEntry entry;
    std::memcpy(&entry, data.data() + sizeof(TIconDir) + index * sizeof(TIconDirEntry), sizeof entry);
    if (entry.BytesInRes == 0 || entry.ImageOffset > data.size() || entry.BytesInRes > data.size() - entry.ImageOffset)
        throw EReadError("Icon image lies outside the icon data");
    return entry;
}

// The image whose size is nearest want (the deepest colour among equals, then the first), after
// checking that the directory and every image lie inside the data.
TIconImage ChooseIconImage(const std::vector<uint8_t>& data, SIZE want)
{
    TIconDir dir;
    if (data.size() < sizeof dir)
        throw EReadError("Icon data is too short");
    std::memcpy(&dir, data.data(), sizeof dir);
    if (dir.Reserved != 0 || dir.Type != 1 || dir.Count == 0)
        throw EReadError("Invalid icon header");
    if (data.size() < sizeof dir + dir.Count * sizeof(TIconDirEntry))
        throw EReadError("Icon directory is truncated");

    const int wantX = want.cx;
    const int wantY = want.cy;
    TIconDirEntry best{};
    int bestDistance = -1;
    for (int i = 0; i < dir.Count; ++i) {
        const TIconDirEntry entry = ReadEntry(data, i);
        const int width = entry.Width ? entry.Width : 256;
        const int height = entry.Height ? entry.Height : 256;
        const int distance = std::abs(width - wantX) + std::abs(height - wantY);
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && entry.BitCount > best.BitCount)) {
            best = entry;
            bestDistance = distance;
        }
    }
    return {data.data() + best.ImageOffset, best.BytesInRes};
}

// want 0 x 0: the system's large icon size.
TIconHandle CreateIconFromData(const std::vector<uint8_t>& data, SIZE want)
{
    if (want.cx <= 0 || want.cy <= 0)
        want = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    const TIconImage image = ChooseIconImage(data, want);
    // Size 0 x 0: the image's own size, not stretched to a system size.
    TIconHandle icon(CreateIconFromResourceEx(const_cast<PBYTE>(image.Bits), image.Size, TRUE, 0x00030000, 0, 0,
                                              LR_DEFAULTCOLOR));
    if (!icon)
        throw EReadError("Icon image cannot be read");
    return icon;
}

SIZE IconSize(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    const TBitmapHandle colour(info.hbmColor);
    const TBitmapHandle mask(info.hbmMask);
    BITMAP bm{};
    if (colour) {
        GetObjectA(colour.get(), sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    // A monochrome icon: the mask holds the AND half above the XOR half.
    GetObjectA(mask.get(), sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight / 2};
}

} // namespace

HICON TIcon::Handle() const
{
    if (!handle_ && !data_.empty())
        handle_ = CreateIconFromData(data_, handleSize_);
    return handle_.get();
}

void TIcon::SetHandle(HICON Value)
{
    if (Value == handle_.get()) {
        data_.clear();
        Changed();
        return;
    }
    Replace({}, TIconHandle(Value));
}

// Puts the new picture in place and tells the owner before the old handle is destroyed: whoever
// shows the picture (the shell) gets the new handle first and never holds a dead one.
void TIcon::Replace(std::vector<uint8_t> Data, TIconHandle Handle, std::optional<TLoadSource> Source)
{
    TIconHandle previous = std::move(handle_);
    data_ = std::move(Data);
    handle_ = std::move(Handle);
    source_ = std::move(Source);
    Changed();
}

bool TIcon::SetHandleSize(int Width, int Height)
{
    if (Width == handleSize_.cx && Height == handleSize_.cy)
        return false;
    handleSize_ = {Width, Height};
    if (!data_.empty()) {
        TIconHandle remade;
        try {
            remade = CreateIconFromData(data_, handleSize_);
        } catch (const EReadError&) {
            // Unreadable data stays unreadable: Handle reports it, as before.
        }
        Replace(std::move(data_), std::move(remade));
        return true;
    }
    if (source_) {
        TLoadSource source = *source_;
        TIconHandle reloaded;
        try {
            reloaded = Load(source);
        } catch (const EReadError&) {
            return false; // the file went away: the picture already shown is better than none
        }
        Replace({}, std::move(reloaded), std::move(source));
        return true;
    }
    return false;
}

HICON TIcon::ReleaseHandle()
{
    const HICON icon = Handle();
    if (!icon)
        return nullptr;
    handle_.release();
    data_.clear();
    Changed();
    return icon;
}

void TIcon::LoadFromData(const uint8_t* Data, size_t Size)
{
    Replace(std::vector<uint8_t>(Data, Data + Size), TIconHandle());
}

namespace {

HINSTANCE ModuleOrProgram(HINSTANCE instance)
{
    return instance ? instance : GetModuleHandleW(nullptr);
}

} // namespace

// LoadImage at HandleSize (the small-icon size while that is 0 x 0); EReadError naming the icon,
// with the system's reason, on failure.
TIconHandle TIcon::Load(const TLoadSource& Source) const
{
    const bool systemSize = handleSize_.cx <= 0 || handleSize_.cy <= 0;
    const int width = systemSize ? GetSystemMetrics(SM_CXSMICON) : handleSize_.cx;
    const int height = systemSize ? GetSystemMetrics(SM_CYSMICON) : handleSize_.cy;
    const LPCWSTR name = Source.Name.empty() ? MAKEINTRESOURCEW(Source.Id) : Source.Name.c_str();
    TIconHandle icon(static_cast<HICON>(LoadImageW(Source.Instance, name, IMAGE_ICON, width, height,
                                                   Source.FromFile ? LR_LOADFROMFILE : LR_DEFAULTCOLOR)));
    if (!icon) {
        const DWORD code = GetLastError();
        const std::string reason = SystemErrorText(code);
        const std::string what = Source.FromFile          ? "file '" + FromWide(Source.Name) + "'"
                                 : Source.Name.empty()    ? "resource " + std::to_string(Source.Id)
                                                          : "resource " + FromWide(Source.Name);
        throw EReadError("Cannot load the icon " + what + (reason.empty() ? "" : ": " + reason));
    }
    return icon;
}

void TIcon::LoadFromFile(const std::string& FileName)
{
    TLoadSource source{true, nullptr, ToWide(FileName), 0};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

void TIcon::LoadFromResourceName(HINSTANCE Instance, const std::string& Name)
{
    TLoadSource source{false, ModuleOrProgram(Instance), ToWide(Name), 0};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

void TIcon::LoadFromResourceID(HINSTANCE Instance, int Id)
{
    // Resource numbers are 16 bits; anything else would be read as the address of a name.
    if (Id <= 0 || Id > 0xFFFF)
        throw EReadError("Cannot load the icon resource " + std::to_string(Id) + ": not a resource number");
    TLoadSource source{false, ModuleOrProgram(Instance), L"", static_cast<WORD>(Id)};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

void TIcon::Clear()
{
    Replace({}, TIconHandle());
}

SIZE TIcon::Size() const
{
    const HICON icon = Handle();
    return icon ? IconSize(icon) : SIZE{0, 0};
}

int TIcon::Width() const { return Size().cx; }

int TIcon::Height() const { return Size().cy; }

void TIcon::Assign(const TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    const auto* icon = dynamic_cast<const TIcon*>(Source);
    if (!icon) {
        TPersistent::Assign(Source);
        return;
    }
    if (icon == this)
        return;
    if (!icon->data_.empty()) {
        // The data, not the handle: this icon makes its own handle when asked.
        Replace(icon->data_, TIconHandle());
    } else if (icon->handle_) {
        TIconHandle copy(CopyIcon(icon->handle_.get()));
        if (!copy)
            RaiseLastOSError("Cannot copy an icon");
        Replace({}, std::move(copy), icon->source_); // a loaded picture can still be loaded again
    } else {
        Replace({}, TIconHandle());
    }
}

void TIcon::Changed()
{
    if (OnChange)
        OnChange(this);
}

HICON CopyStockIcon(LPCWSTR Id)
{
    const HICON shared = LoadIconW(nullptr, Id);   // shared by the system: never destroyed
    if (!shared)
        return nullptr;
    TIconHandle copy(CopyIcon(shared));
    return copy.release();   // the caller owns it from here
}

HICON CopyStockIcon(LPCSTR Id)
{
    // The stock icons are numbers (IDI_*), the same under either character width.
    return IS_INTRESOURCE(Id) ? CopyStockIcon(reinterpret_cast<LPCWSTR>(Id)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Fonts

void TFont::SetName(const std::string& Value)
{
    if (Value == name_)
        return;
    name_ = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    if (Value == height_)
        return;
    height_ = Value;
    Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, 96); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, 96, 72)); }

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    color_ = Value;
    Changed();
}

void TFont::SetCharset(BYTE Value)
{
    if (Value == charset_)
        return;
    charset_ = Value;
    Changed();
}

HFONT TFont::Handle() const
{
    if (!handle_) {
        LOGFONTW font{};
        font.lfHeight = height_;
        font.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
        font.lfItalic = (style_ & fsItalic) != 0;
        font.lfUnderline = (style_ & fsUnderline) != 0;
        font.lfStrikeOut = (style_ & fsStrikeOut) != 0;
        font.lfCharSet = charset_;
        font.lfOutPrecision = OUT_DEFAULT_PRECIS;
        font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        font.lfQuality = DEFAULT_QUALITY;
        font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        // A face name is at most LF_FACESIZE - 1 characters; a longer one names no font anyway.
        const std::wstring face = ToWide(name_);
        face.copy(font.lfFaceName, LF_FACESIZE - 1);
        handle_.reset(CreateFontIndirectW(&font));
        if (!handle_)
            RaiseLastOSError("Cannot create the font " + name_);
    }
    return handle_.get();
}

void TFont::Assign(const TPersistent* Source)
{
    const auto* font = dynamic_cast<const TFont*>(Source);
    if (!font) {
        TPersistent::Assign(Source);
        return;
    }
    if (font == this)
        return;
    name_ = font->name_;
    height_ = font->height_;
    style_ = font->style_;
    color_ = font->color_;
    charset_ = font->charset_;
    // One notice for the whole copy, the font remade on next use.
    handle_.reset();
    if (OnChange)
        OnChange(this);
}

void TFont::Changed()
{
    handle_.reset();   // remade with the new values on next use
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// Brushes, bitmaps and the canvas

void TBrush::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    color_ = Value;
    handle_.reset();
}

HBRUSH TBrush::Handle() const
{
    if (!handle_) {
        handle_.reset(CreateSolidBrush(ColorToRGB(color_)));
        if (!handle_)
            RaiseLastOSError("Cannot create a brush");
    }
    return handle_.get();
}

namespace {

HDC NewMemoryDC()
{
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        RaiseLastOSError("Cannot create a memory DC");
    return dc;
}

// Saves the DC's state (modes, colours, selections) and restores it on scope exit.
class TDCStateGuard {
public:
    explicit TDCStateGuard(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~TDCStateGuard()
    {
        if (saved_)
            RestoreDC(dc_, saved_);
    }
    TDCStateGuard(const TDCStateGuard&) = delete;
    TDCStateGuard& operator=(const TDCStateGuard&) = delete;

private:
    HDC dc_;
    int saved_;
};

} // namespace

TBitmapDC::TBitmapDC(HBITMAP Bitmap) : dc_(NewMemoryDC()), select_(dc_.get(), Bitmap) {}

TBitmapHandle CreateColorBitmap(int Width, int Height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;   // no alpha channel: GDI and the image list treat every pixel alike
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        RaiseLastOSError("Cannot create a bitmap");
    return bitmap;
}

// A bitmap's own canvas draws through a memory DC made for each operation, so the bitmap is never
// left selected into a DC (where another DC or the image list could not use it).
template <typename Action>
auto TCanvas::WithDC(Action&& action) const
{
    if (heldDc_) {
        const TDCStateGuard state(heldDc_);
        return action(heldDc_);
    }
    if (bitmap_) {
        const TBitmapDC dc(bitmap_->Handle());
        const TDCStateGuard state(dc.get());
        return action(dc.get());
    }
    const TDCStateGuard state(dc_);
    return action(dc_);
}

TBitmapPaint::TBitmapPaint(TBitmap& Bitmap) : canvas_(Bitmap.Canvas()), dc_(Bitmap.Handle())
{
    assert(!canvas_.heldDc_ && "one paint per bitmap at a time");
    canvas_.heldDc_ = dc_.get();
}

TBitmapPaint::~TBitmapPaint()
{
    canvas_.heldDc_ = nullptr;
}

void TCanvas::FillRect(const RECT& Rect)
{
    WithDC([&](HDC dc) { ::FillRect(dc, &Rect, brush_.Handle()); });
}

void TCanvas::FrameRect(const RECT& Rect)
{
    WithDC([&](HDC dc) { ::FrameRect(dc, &Rect, brush_.Handle()); });
}

int TCanvas::TextWidth(const std::string& Text) const
{
    return WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        const TWideText wide(Text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), wide.size(), &size);
        return static_cast<int>(size.cx);
    });
}

int TCanvas::TextHeight(const std::string& Text) const
{
    return WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        const TWideText wide(Text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), wide.size(), &size);
        return static_cast<int>(size.cy);
    });
}

void TCanvas::DrawTextAt(int X, int Y, const std::string& Text)
{
    WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorToRGB(brush_.Color()));
        SetTextColor(dc, ColorToRGB(font_.Color()));
        const TWideText wide(Text);
        ::TextOutW(dc, X, Y, wide.c_str(), wide.size());
    });
}

void TCanvas::Draw(int X, int Y, const TBitmap& Graphic)
{
    if (Graphic.Empty())
        return;
    const int width = Graphic.Width();
    const int height = Graphic.Height();
    // Read before the bitmap is selected below: the default colour comes from one of its pixels.
    const bool transparent = Graphic.Transparent();
    const COLORREF transparentColor = transparent ? ColorToRGB(Graphic.TransparentColor()) : 0;
    auto copy = [&](HDC target, HDC source) {
        if (transparent)
            GdiTransparentBlt(target, X, Y, width, height, source, 0, 0, width, height, transparentColor);
        else
            BitBlt(target, X, Y, width, height, source, 0, 0, SRCCOPY);
    };
    WithDC([&](HDC dc) {
        if (&Graphic == bitmap_) {
            copy(dc, dc);   // a bitmap cannot be selected into two DCs at once
            return;
        }
        const TBitmapDC source(Graphic.Handle());
        copy(dc, source.get());
    });
}

COLORREF TCanvas::Pixels(int X, int Y) const
{
    return WithDC([&](HDC dc) { return GetPixel(dc, X, Y); });
}

void TCanvas::SetPixels(int X, int Y, TColor Color)
{
    WithDC([&](HDC dc) { SetPixelV(dc, X, Y, ColorToRGB(Color)); });
}

void TBitmap::SetSize(int NewWidth, int NewHeight)
{
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == width_ && NewHeight == height_)
        return;
    assert(!canvas_.heldDc_ && "no resize while a TBitmapPaint holds the bitmap");
    TBitmapHandle resized;
    if (NewWidth > 0 && NewHeight > 0) {
        resized = CreateColorBitmap(NewWidth, NewHeight);
        const TBitmapDC target(resized.get());
        const RECT all{0, 0, NewWidth, NewHeight};
        ::FillRect(target.get(), &all, canvas_.Brush().Handle());
        if (handle_) {
            const TBitmapDC source(handle_.get());
            BitBlt(target.get(), 0, 0, std::min(NewWidth, width_), std::min(NewHeight, height_), source.get(), 0, 0,
                   SRCCOPY);
        }
    }
    handle_ = std::move(resized);
    width_ = NewWidth;
    height_ = NewHeight;
}

TColor TBitmap::TransparentColor() const
{
    if (transparentColor_ == clDefault && !Empty())
        return static_cast<TColor>(canvas_.Pixels(0, height_ - 1));
    return transparentColor_;
}

void TBitmap::Assign(const TPersistent* Source)
{
    if (!Source) {
        handle_.reset();
        width_ = height_ = 0;
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(Source);
    if (!bitmap) {
        TPersistent::Assign(Source);
        return;
    }
    if (bitmap == this)
        return;
    TBitmapHandle copy;
    if (bitmap->handle_) {
        copy = CreateColorBitmap(bitmap->width_, bitmap->height_);
        const TBitmapDC target(copy.get());
        const TBitmapDC source(bitmap->handle_.get());
        BitBlt(target.get(), 0, 0, bitmap->width_, bitmap->height_, source.get(), 0, 0, SRCCOPY);
    }
    handle_ = std::move(copy);
    width_ = bitmap->width_;
    height_ = bitmap->height_;
    transparent_ = bitmap->transparent_;
    transparentColor_ = bitmap->transparentColor_;
}

} // namespace zelta
