#pragma once
/// \file
/// What a property setter may ask of the reading in progress: the root's handlers and components, and
/// a later step for references to components stored further down.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/base/Exceptions.h>

namespace zelta {

/// What a row sees while the form reader applies a text: the root, its published handlers, the
/// components by name, and the references resolved once every object exists.
class TReaderContext {
public:
    /// A context for reading into Root, which the caller owns and keeps alive meanwhile.
    explicit TReaderContext(TComponent* Root) : root_(Root) { }
    TReaderContext(const TReaderContext&) = delete;
    TReaderContext& operator=(const TReaderContext&) = delete;

    /// The object at the root of the text (the form); borrowed.
    TComponent* Root() const { return root_; }
    /// The root form's published handler of that name, of the event's own signature. Throws
    /// EReadError naming it when there is none, or when the handler has another signature.
    template <class Signature = void(TObject*)>
    std::function<Signature> Handler(const std::string& Name) const
    {
        if (const auto* handler = std::any_cast<std::function<Signature>>(&PublishedHandler(Name)))
            return *handler;
        throw EReadError("Handler " + Name + " does not have the signature of this event");
    }
    /// The root itself (by its name) or a component the root owns; null for an unknown name.
    TComponent* FindComponent(const std::string& Name) const;
    /// Runs Action once every object of the text exists (before any Loaded): how a property that names
    /// another component (PopupMenu = PopupMenu1) finds one stored further down.
    void DeferReference(std::function<void()> Action);

private:
    friend class TFormTextReader;
    /// The root form's published handler of that name; EReadError when there is none.
    const std::any& PublishedHandler(const std::string& Name) const;

    struct TDeferred {
        std::function<void()> Action;
        std::string Where; ///< "Object.Property", for the error message
    };

    TComponent* root_;  ///< borrowed
    std::string where_; ///< the property being applied now
    std::vector<TDeferred> deferred_;
};

} // namespace zelta
