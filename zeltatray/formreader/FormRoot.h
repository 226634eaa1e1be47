#pragma once
/// \file
/// What the form reader asks of the component a text is read into, when that component publishes
/// fields and handlers (a form). The reader knows its root through this alone, not through the form's
/// class, so the reader and the forms do not depend on each other.
#include <any>
#include <string>

#include <zeltatray/base/Component.h>

namespace zelta {

/// What the form reader needs of the object at the root of a text (a form): its published fields and
/// handlers, the class whose properties it takes, and the call when the reading is done.
class IFormRoot {
public:
    /// Sets the published field of that name; false when there is none. Throws EReadError when the
    /// field cannot hold Component.
    virtual bool SetPublishedField(const std::string& Name, TComponent* Component) = 0;
    /// The published handler of that name (a std::function of its own signature); null when there is none.
    virtual const std::any* PublishedHandler(const std::string& Name) const = 0;
    /// The registered class whose properties a root of an unregistered class takes: a program's own
    /// form class need not be registered.
    virtual std::string RootClassName() const = 0;
    /// Called once the whole text has been read and loaded.
    virtual void DoCreate() = 0;

protected:
    ~IFormRoot() = default; ///< never destroyed through this interface
};

} // namespace zelta
