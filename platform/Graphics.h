#pragma once
// Graphics of the component layer over GDI, all in one include: colours, icons, fonts, the brush and
// canvas, bitmaps, and image lists with a mask. Every GDI object made there is held by a Handles.h
// owner, so LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <zeltatray/platform/Bitmap.h>
#include <zeltatray/platform/Canvas.h>
#include <zeltatray/platform/Colors.h>
#include <zeltatray/platform/Font.h>
#include <zeltatray/platform/Icon.h>
#include <zeltatray/platform/ImageList.h>
