#include <zeltatray/graphics/Icon.h>

#include <cstdlib>
#include <cstring>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Events.h>

namespace zelta {

namespace {

// The icon-file layout: a directory, one entry per image, then the images (a BITMAPINFOHEADER
// with colour and AND mask, or PNG data) at the offsets the entries give.
#pragma pack(push, 1)
struct TIconDir {
    WORD Reserved;
    WORD Type; // 1 for icons
    WORD Count;
};
struct TIconDirEntry {
    BYTE Width;  // 0 means 256
    BYTE Height; // 0 means 256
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
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && entry.BitCount > best.BitCount)) {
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
    TIconHandle icon(
        CreateIconFromResourceEx(const_cast<PBYTE>(image.Bits), image.Size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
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
            reloaded = (this->*source.Loader)(source);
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
    static_cast<void>(handle_.release()); // the caller's now: `icon` above
    data_.clear();
    Changed();
    return icon;
}

void TIcon::LoadFromData(const uint8_t* Data, size_t Size)
{
    Replace(std::vector<uint8_t>(Data, Data + Size), TIconHandle());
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

int TIcon::Width() const
{
    return Size().cx;
}

int TIcon::Height() const
{
    return Size().cy;
}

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
    Raise(OnChange, this);
}

HICON CopyStockIcon(LPCWSTR Id)
{
    const HICON shared = LoadIconW(nullptr, Id); // shared by the system: never destroyed
    if (!shared)
        return nullptr;
    TIconHandle copy(CopyIcon(shared));
    return copy.release(); // the caller owns it from here
}

HICON CopyStockIcon(LPCSTR Id)
{
    // The stock icons are numbers (IDI_*), the same under either character width.
    return IS_INTRESOURCE(Id) ? CopyStockIcon(reinterpret_cast<LPCWSTR>(Id)) : nullptr;
}

} // namespace zelta
