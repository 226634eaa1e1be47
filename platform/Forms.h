#pragma once
// The application object and windowed controls, each in its own header; this one includes them all.
#include <zeltatray/platform/Application.h>
#include <zeltatray/platform/Button.h>
#include <zeltatray/platform/Form.h>
#include <zeltatray/platform/WinControl.h>
