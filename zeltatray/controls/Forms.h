#pragma once
/// \file
/// The application object and windowed controls, each in its own header; this one includes them all.
#include <zeltatray/controls/Application.h>
#include <zeltatray/controls/Button.h>
#include <zeltatray/controls/Form.h>
#include <zeltatray/controls/WinControl.h>
