// Reading a picture from icon-file data. A file of its own: a program that stores no icon data (its
// pictures are handles, files or resources) links none of it; a picture with data reaches the reading
// through the pointer LoadFromData stores with the data.
#include <zeltatray/graphics/Icon.h>

#include <cstdlib>
#include <cstring>

#include <zeltatray/base/Exceptions.h>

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

} // namespace

void TIcon::LoadFromData(const uint8_t* Data, size_t Size)
{
    fromData_ = CreateIconFromData;
    Replace(std::vector<uint8_t>(Data, Data + Size), TIconHandle());
}

} // namespace zelta
