#pragma once
/// \file
/// Reading a form from text into components, with every class of the library known to the reader
/// (FormClasses.h): the public header of the form reader. The text's format
/// and its parser are in FormText.h, the stored values in PropValue.h, the classes the reader knows in
/// ComponentClasses.h (with the typed tables of PropertyTable.h), and what it asks of a root that
/// publishes fields and handlers (a form) in FormRoot.h. The reader knows no component class of its
/// own: neither it nor these headers include the forms'.
#include <string>

#include <zeltatray/base/Component.h>
#include <zeltatray/formreader/ComponentClasses.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/formreader/FormRoot.h>
#include <zeltatray/formreader/FormText.h>
#include <zeltatray/formreader/PropValue.h>
#include <zeltatray/formreader/ReaderContext.h>
#include <zeltatray/forms/FormClasses.h>

namespace zelta {

/// Reads a form text into Root (normally at the end of the form's constructor, after its fields and
/// handlers are published): the root and each component read are csLoading meanwhile; the root's
/// properties are applied in stored order; each child object is made by class name with the root as
/// owner, given its name and the root's published field, then its properties in stored order. After
/// the whole text: deferred references resolve, Loaded runs on each child in creation order and then
/// on the root, then a root TForm's OnCreate fires. Throws EReadError (naming the class, property,
/// handler or line) for anything it cannot read; the text is checked for unknown classes and
/// properties before any component is made, and every object is checked against its class before a
/// property of it is applied. Objects nest at most MaxObjectNesting levels deep (the root is level 1).
void ReadComponentText(TComponent* Root, const std::string& Text);
/// The same from the executable's RT_RCDATA resource of that name. EReadError when it is missing.
void ReadComponentResource(TComponent* Root, const wchar_t* ResourceName);

} // namespace zelta
