#pragma once
/// \file
/// The picture a tray icon hands to the shell: its own icon handle, or a copy the shell reads right.
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

/// The picture handle a tray icon hands to the shell: its own icon's, or a copy the shell reads right.
/// Wine's shell copies an icon's mask as if its rows were packed without the padding to 16 bits that
/// every bitmap row has, so for a width that is not a multiple of 16 (20 and 24 pixels, the
/// notification area's size at 120 and 144 DPI) the bottom rows of the mask it keeps are whatever
/// followed in memory, and the slot shows garbage there. It draws a 32-bit picture with alpha through
/// its alpha, never the mask: such pictures get a copy with alpha that says what the mask says
/// (CreateAlphaIcon), which any system shows as the original. Other sizes, and pictures with alpha
/// already, go to the shell as they are.
class TShellPicture {
public:
    /// Holds no picture yet: the first For makes its decision.
    TShellPicture() = default;
    TShellPicture(const TShellPicture&) = delete;
    TShellPicture& operator=(const TShellPicture&) = delete;

    /// The handle to send for Picture (the component's icon handle, 0 for none). A copy is made once
    /// per picture; the one it replaces stays alive until Sent, so the shell never holds a dead handle.
    HICON For(HICON Picture);
    /// The component's picture changed (its handle may even be the same number again).
    void Invalidate() { stale_ = true; }
    /// Picture, about to become the component's picture, was made by the component Width pixels wide:
    /// For then knows whether it needs a copy without reading its bitmaps, which copies both of them
    /// on every change of a picture drawn at run time.
    void Expect(HICON Picture, int Width)
    {
        expected_ = Picture;
        expectedWidth_ = Width;
    }
    /// The shell has been sent the current picture: the copy it replaced can go.
    void Sent() { retired_.reset(); }

private:
    static bool ShellMisreadsMask(HICON Picture);
    static bool ShellMisreadsMaskOfWidth(int Width) { return Width % 16 != 0; } ///< rows not a whole 16 bits

    HICON source_ = nullptr; ///< borrowed: the handle the copy was made for
    bool stale_ = true;
    TIconHandle copy_;         ///< owned; 0 when the picture goes as it is
    TIconHandle retired_;      ///< owned: the previous copy, until the next send has returned
    HICON expected_ = nullptr; ///< borrowed: a picture whose width is known, until it is checked
    int expectedWidth_ = 0;    ///< the width expected_ was made at, pixels
};

} // namespace zelta
