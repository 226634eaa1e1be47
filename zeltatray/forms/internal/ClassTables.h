#pragma once
// The class tables of each family of components, added to the reader's registry by
// RegisterFormClasses, in an order where every parent class comes before its children.
#include <vector>

#include <zeltatray/formreader/ComponentClasses.h>

namespace zelta {

/// TComponent, TWinControl, TForm, TButton.
void AddControlClasses(std::vector<TComponentClassInfo>& Classes);
/// TPopupMenu, TMenuItem.
void AddMenuClasses(std::vector<TComponentClassInfo>& Classes);
/// TZeltaTrayIcon, TTextTrayIcon.
void AddTrayIconClasses(std::vector<TComponentClassInfo>& Classes);

} // namespace zelta
