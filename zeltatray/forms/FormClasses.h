#pragma once
/// \file
/// The one call that makes every component class of the library known to the form reader.

namespace zelta {

/// Registers the library's component classes with the form reader (TComponent, TWinControl, TForm,
/// TButton, TPopupMenu, TMenuItem, TZeltaTrayIcon, TTextTrayIcon), once; later calls do nothing. The
/// reader calls it before it reads a form, and TProgramModules at the program's start, so a program
/// calls it itself only to look a class up (FindComponentClass) before either. A class the program
/// registered under one of these names before the first call keeps the program's registration.
void RegisterFormClasses();

} // namespace zelta
