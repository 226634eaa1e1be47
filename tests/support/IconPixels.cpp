/*
 * Reads bitmaps and icons into plain pixel arrays that tests can compare, and builds the bytes of
 * icon files from drawings. Reading goes through ReadRows, which has GDI convert a bitmap to
 * 32-bit rows; ReadIconPixels reads an icon's mask and colours that way and joins them, and a
 * failed read gives an empty result. Writing encodes each drawing as a 4-bit image with its mask,
 * then puts the file's directory in front of the images.
 */
#include "support/IconPixels.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <zeltatray/base/Handles.h>

using namespace zelta;

namespace {

// width x height pixels of bitmap, top row first, through a 32-bit top-down DIB.
std::vector<COLORREF> ReadRows(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, so pixel (x, y) lands at index y * width + x. At
    // 32 bits a row needs no padding, which lets the vector be filled directly.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> bits(static_cast<size_t>(width) * height);
    const TWindowDC screen(nullptr);
    // GetDIBits returns the number of rows it copied; a partial copy counts as a failure.
    if (GetDIBits(screen.get(), bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    std::vector<COLORREF> colors;
    colors.reserve(bits.size());
    for (const RGBQUAD& q : bits)
        colors.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    return colors;
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

} // namespace

int TIconPixels::TransparentCount() const
{
    return static_cast<int>(std::count(Transparent.begin(), Transparent.end(), true));
}

TIconPixels ReadBitmapPixels(HBITMAP bitmap)
{
    TIconPixels pixels;
    const SIZE size = BitmapSize(bitmap);
    pixels.Color = ReadRows(bitmap, size.cx, size.cy);
    if (pixels.Color.empty())
        return {};
    pixels.Width = size.cx;
    pixels.Height = size.cy;
    pixels.Transparent.assign(pixels.Color.size(), false);
    return pixels;
}

TIconPixels ReadIconPixels(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    // GetIconInfo hands over two bitmaps that the caller must delete; the handles take them before
    // any early return.
    const TBitmapHandle colour(info.hbmColor);
    const TBitmapHandle mask(info.hbmMask);
    const SIZE maskSize = BitmapSize(mask.get());
    TIconPixels pixels;
    pixels.Width = maskSize.cx;
    // A monochrome icon has no colour bitmap: its mask holds the AND rows above the XOR rows.
    pixels.Height = colour ? maskSize.cy : maskSize.cy / 2;
    const size_t count = static_cast<size_t>(pixels.Width) * pixels.Height;
    const std::vector<COLORREF> maskRows = ReadRows(mask.get(), maskSize.cx, maskSize.cy);
    // For a 16x16 monochrome icon the mask is 16x32: count is 256 and the colours are entries 256
    // to 511. The min keeps the start iterator within maskRows when the mask could not be read.
    const std::vector<COLORREF> colorRows = colour
        ? ReadRows(colour.get(), pixels.Width, pixels.Height)
        : std::vector<COLORREF>(maskRows.begin() + static_cast<std::ptrdiff_t>(std::min(count, maskRows.size())),
                                maskRows.end());
    if (maskRows.size() < count || colorRows.size() != count)
        return {};
    pixels.Color = colorRows;
    // A set mask bit reads back as white and means transparent. Only the first count entries are
    // AND rows.
    for (size_t i = 0; i < count; ++i)
        pixels.Transparent.push_back(maskRows[i] != RGB(0, 0, 0));
    return pixels;
}

namespace {

template <typename T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    // Copies the value's bytes as they lie in memory, so T must be a plain type without padding.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// One 4-bit image: BITMAPINFOHEADER (double height for colour + mask), palette, XOR rows, AND rows.
std::vector<uint8_t> MakeIconImage(const TIconDrawing& drawing)
{
    const int size = drawing.Size;
    // Black is always entry 0, so a transparent pixel keeps index 0 and its XOR leaves the
    // background unchanged. It also takes one of the 16 places.
    std::vector<COLORREF> palette{RGB(0, 0, 0)};
    // Rows are padded to 4 bytes: a size of 17 gives 12 bytes per colour row and 4 per mask row.
    const size_t colorStride = static_cast<size_t>((size * 4 + 31) / 32 * 4);
    const size_t maskStride = static_cast<size_t>((size + 31) / 32 * 4);
    std::vector<uint8_t> colorBits(colorStride * size, 0);
    std::vector<uint8_t> maskBits(maskStride * size, 0);
    for (int y = 0; y < size; ++y) {
        const size_t row = static_cast<size_t>(size - 1 - y); // bottom-up
        for (int x = 0; x < size; ++x) {
            const std::optional<COLORREF> pixel = drawing.Pixel(x, y);
            size_t index = 0;
            if (!pixel) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
                maskBits[row * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                index = static_cast<size_t>(std::find(palette.begin(), palette.end(), *pixel) - palette.begin());
                if (index == palette.size())
                    palette.push_back(*pixel);
                if (palette.size() > 16)
                    throw std::invalid_argument("a 4-bit test icon has at most 16 colours");
            }
            // Two pixels share a byte, the even x in the high half: index 3 at x = 5 adds 0x03 to
            // byte 2.
            colorBits[row * colorStride + x / 2] |= static_cast<uint8_t>(index << (x % 2 ? 0 : 4));
        }
    }
    // With biClrUsed left at 0, a 4-bit image has a full 16-entry palette; a shorter one would
    // make readers take pixel bytes for colours.
    palette.resize(16, RGB(0, 0, 0));

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = size;
    header.biHeight = size * 2;
    header.biPlanes = 1;
    header.biBitCount = 4;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(colorBits.size() + maskBits.size());
    std::vector<uint8_t> image;
    Append(image, header);
    for (COLORREF c : palette)
        Append(image, RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
    image.insert(image.end(), colorBits.begin(), colorBits.end());
    image.insert(image.end(), maskBits.begin(), maskBits.end());
    return image;
}

} // namespace

std::vector<uint8_t> MakeIconFile(const std::vector<TIconDrawing>& images)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const TIconDrawing& drawing : images)
        bodies.push_back(MakeIconImage(drawing));

    std::vector<uint8_t> file;
    Append(file, static_cast<WORD>(0)); // reserved
    Append(file, static_cast<WORD>(1)); // icon
    Append(file, static_cast<WORD>(images.size()));
    // Image data starts after the 6-byte header and a 16-byte entry per image: at 38 for two
    // images.
    DWORD offset = static_cast<DWORD>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The size field is one byte, in which 0 stands for 256.
        const BYTE side = images[i].Size >= 256 ? 0 : static_cast<BYTE>(images[i].Size);
        file.push_back(side);
        file.push_back(side);
        file.push_back(16); // colours
        file.push_back(0);
        Append(file, static_cast<WORD>(1)); // planes
        Append(file, static_cast<WORD>(4)); // bits per pixel
        Append(file, static_cast<DWORD>(bodies[i].size()));
        Append(file, offset);
        offset += static_cast<DWORD>(bodies[i].size());
    }
    // The bodies must follow in the order of the entries, since the offsets were added up that
    // way.
    for (const std::vector<uint8_t>& body : bodies)
        file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A positive Height describes bottom-up rows. Each row of the pixel buffer is padded to 4 bytes: a
// Width of 3 takes 12 bytes, not 9.
BITMAPINFO Rgb24DibInfo(int Width, int Height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
