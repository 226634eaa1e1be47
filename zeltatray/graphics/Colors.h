#pragma once
/// \file
/// Colours of the component layer: an RGB value or a system colour, and the named ones.
#include <windows.h>

#include <cstdint>

namespace zelta {

/// An RGB value (0x00BBGGRR), or a system colour: a negative value whose low byte is the
/// COLOR_* index, or one of the two markers clNone / clDefault.
using TColor = int32_t;

constexpr TColor clNone = 0x1FFFFFFF;    ///< no colour: nothing drawn, or nothing transparent, as the property says
constexpr TColor clDefault = 0x20000000; ///< the default colour of what takes it
/// The colour of text on the taskbar, resolved when drawn (TaskbarTextColor in Theme.h): white on a
/// dark taskbar, black on a light one, the system's window-text colour under high contrast. A text
/// icon that uses it is drawn again when the taskbar's theme changes.
constexpr TColor clTaskbarText = 0x20000001;

constexpr TColor clBlack = 0x000000;   ///< RGB(0, 0, 0)
constexpr TColor clMaroon = 0x000080;  ///< RGB(128, 0, 0)
constexpr TColor clGreen = 0x008000;   ///< RGB(0, 128, 0)
constexpr TColor clOlive = 0x008080;   ///< RGB(128, 128, 0)
constexpr TColor clNavy = 0x800000;    ///< RGB(0, 0, 128)
constexpr TColor clPurple = 0x800080;  ///< RGB(128, 0, 128)
constexpr TColor clTeal = 0x808000;    ///< RGB(0, 128, 128)
constexpr TColor clGray = 0x808080;    ///< RGB(128, 128, 128)
constexpr TColor clSilver = 0xC0C0C0;  ///< RGB(192, 192, 192)
constexpr TColor clRed = 0x0000FF;     ///< RGB(255, 0, 0)
constexpr TColor clLime = 0x00FF00;    ///< RGB(0, 255, 0)
constexpr TColor clYellow = 0x00FFFF;  ///< RGB(255, 255, 0)
constexpr TColor clBlue = 0xFF0000;    ///< RGB(0, 0, 255)
constexpr TColor clFuchsia = 0xFF00FF; ///< RGB(255, 0, 255)
constexpr TColor clAqua = 0xFFFF00;    ///< RGB(0, 255, 255)
constexpr TColor clWhite = 0xFFFFFF;   ///< RGB(255, 255, 255)

constexpr TColor clSystemColor =
    static_cast<TColor>(0xFF000000u); ///< the marker bits of a system colour; or'ed with a COLOR_* index
constexpr TColor clScrollBar =
    clSystemColor | COLOR_SCROLLBAR; ///< the system's COLOR_SCROLLBAR, read when drawn (GetSysColor)
constexpr TColor clBackground =
    clSystemColor | COLOR_BACKGROUND; ///< the system's COLOR_BACKGROUND, read when drawn (GetSysColor)
constexpr TColor clActiveCaption =
    clSystemColor | COLOR_ACTIVECAPTION; ///< the system's COLOR_ACTIVECAPTION, read when drawn (GetSysColor)
constexpr TColor clInactiveCaption =
    clSystemColor | COLOR_INACTIVECAPTION; ///< the system's COLOR_INACTIVECAPTION, read when drawn (GetSysColor)
constexpr TColor clMenu = clSystemColor | COLOR_MENU;     ///< the system's COLOR_MENU, read when drawn (GetSysColor)
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW; ///< the system's COLOR_WINDOW, read when drawn (GetSysColor)
constexpr TColor clWindowFrame =
    clSystemColor | COLOR_WINDOWFRAME; ///< the system's COLOR_WINDOWFRAME, read when drawn (GetSysColor)
constexpr TColor clMenuText =
    clSystemColor | COLOR_MENUTEXT; ///< the system's COLOR_MENUTEXT, read when drawn (GetSysColor)
constexpr TColor clWindowText =
    clSystemColor | COLOR_WINDOWTEXT; ///< the system's COLOR_WINDOWTEXT, read when drawn (GetSysColor)
constexpr TColor clCaptionText =
    clSystemColor | COLOR_CAPTIONTEXT; ///< the system's COLOR_CAPTIONTEXT, read when drawn (GetSysColor)
constexpr TColor clActiveBorder =
    clSystemColor | COLOR_ACTIVEBORDER; ///< the system's COLOR_ACTIVEBORDER, read when drawn (GetSysColor)
constexpr TColor clInactiveBorder =
    clSystemColor | COLOR_INACTIVEBORDER; ///< the system's COLOR_INACTIVEBORDER, read when drawn (GetSysColor)
constexpr TColor clAppWorkSpace =
    clSystemColor | COLOR_APPWORKSPACE; ///< the system's COLOR_APPWORKSPACE, read when drawn (GetSysColor)
constexpr TColor clHighlight =
    clSystemColor | COLOR_HIGHLIGHT; ///< the system's COLOR_HIGHLIGHT, read when drawn (GetSysColor)
constexpr TColor clHighlightText =
    clSystemColor | COLOR_HIGHLIGHTTEXT; ///< the system's COLOR_HIGHLIGHTTEXT, read when drawn (GetSysColor)
constexpr TColor clBtnFace =
    clSystemColor | COLOR_BTNFACE; ///< the system's COLOR_BTNFACE, read when drawn (GetSysColor)
constexpr TColor clBtnShadow =
    clSystemColor | COLOR_BTNSHADOW; ///< the system's COLOR_BTNSHADOW, read when drawn (GetSysColor)
constexpr TColor clGrayText =
    clSystemColor | COLOR_GRAYTEXT; ///< the system's COLOR_GRAYTEXT, read when drawn (GetSysColor)
constexpr TColor clBtnText =
    clSystemColor | COLOR_BTNTEXT; ///< the system's COLOR_BTNTEXT, read when drawn (GetSysColor)
constexpr TColor clInactiveCaptionText = clSystemColor |
    COLOR_INACTIVECAPTIONTEXT; ///< the system's COLOR_INACTIVECAPTIONTEXT, read when drawn (GetSysColor)
constexpr TColor clBtnHighlight =
    clSystemColor | COLOR_BTNHIGHLIGHT; ///< the system's COLOR_BTNHIGHLIGHT, read when drawn (GetSysColor)
constexpr TColor cl3DDkShadow =
    clSystemColor | COLOR_3DDKSHADOW; ///< the system's COLOR_3DDKSHADOW, read when drawn (GetSysColor)
constexpr TColor cl3DLight =
    clSystemColor | COLOR_3DLIGHT; ///< the system's COLOR_3DLIGHT, read when drawn (GetSysColor)
constexpr TColor clInfoText =
    clSystemColor | COLOR_INFOTEXT; ///< the system's COLOR_INFOTEXT, read when drawn (GetSysColor)
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK; ///< the system's COLOR_INFOBK, read when drawn (GetSysColor)

/// A system colour (negative) gives GetSysColor of its low byte, clTaskbarText the taskbar's text
/// colour now; any other value is returned as it is.
COLORREF ColorToRGB(TColor Color);

} // namespace zelta
