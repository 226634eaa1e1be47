#pragma once
/// \file
/// Graphics of the component layer over GDI, all in one include: colours, icons, fonts, the brush and
/// canvas, bitmaps, and image lists with a mask. Every GDI object made there is held by a Handles.h
/// owner, so LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/Canvas.h>
#include <zeltatray/graphics/Colors.h>
#include <zeltatray/graphics/Font.h>
#include <zeltatray/graphics/Icon.h>
#include <zeltatray/graphics/ImageList.h>
