#pragma once
/// \file
/// The component model: objects with owners, names, a loading/designing state, and removal notices.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zeltatray/base/LifeToken.h>

namespace zelta {

/// The root of every class of the library that a form text or an event can name: it knows its
/// class name and is destroyed through a virtual destructor.
class TObject {
public:
    /// Destroys the object; virtual, so that an object goes whole through a pointer to any base.
    virtual ~TObject() = default;
    /// The name of this object's own class as a form text spells it: "TButton" for a button,
    /// "TZeltaTrayIcon" for a tray icon. Each class of the library answers its own name.
    virtual std::string ClassName() const { return "TObject"; }
};

/// An event is a callable bound to its object; it is called only when assigned. Sender is the
/// object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// An object whose state can be copied from another object of a kind it knows (Assign).
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    /// Copies Source into this object. The default asks Source to AssignTo this object and fails
    /// with EConvertError "Cannot assign a <source> to a <this>" ("nil" for no source).
    virtual void Assign(const TPersistent* Source);

protected:
    /// Copies this object into Dest, for a Dest that does not know this kind; the default raises
    /// EConvertError "Cannot assign a <this> to a <dest>".
    virtual void AssignTo(TPersistent* Dest) const;
};

/// What happened to a component of the same owner, as TComponent::Notification tells it.
enum TOperation {
    opInsert,
    /**< just taken into the owner's list */
    opRemove /**< just detached from its owner, and may be about to be destroyed */
};

/// Bits of TComponent::ComponentState.
enum TComponentStateBit : unsigned {
    csLoading = 1u << 0,    ///< stored values are being applied by a form reader
    csDesigning = 1u << 1,  ///< hosted by a form designer (tests set it)
    csDestroying = 1u << 2, ///< the destructor has started
};
/// A set of TComponentStateBit values, or'ed together.
using TComponentState = unsigned;

/// A named object with an owner: the owner destroys the components it owns (last to first) and tells
/// them about each other's insertion and removal. Not copyable.
class TComponent : public TPersistent {
public:
    /// Makes a component owned by AOwner (which then destroys it), or by no one when AOwner is null;
    /// a designing owner's csDesigning is taken over.
    explicit TComponent(TComponent* AOwner);
    /// Ends the component's life for its tokens (LifeToken), destroys the components it owns, last
    /// made first, each out of this list before its destructor runs, then leaves its own owner's
    /// list. So an owned component may be deleted before its owner: the owner forgets it.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    /// The component that owns and will destroy this one; null when it has none.
    TComponent* Owner() const { return owner_; }
    /// The name by which a form text and FindComponent know this component; empty by default.
    const std::string& Name() const { return name_; }
    /// Sets Name; no check for uniqueness among the owner's components.
    void SetName(const std::string& Value) { name_ = Value; }
    /// A number free for the program's own use; 0 by default, never read by the library.
    int Tag() const { return tag_; }
    /// Sets Tag to any number the program likes.
    void SetTag(int Value) { tag_ = Value; }

    /// The component's state bits (TComponentStateBit): loading, designing, destroying.
    TComponentState ComponentState() const { return state_; }
    /// True while hosted by a form designer (csDesigning): components then make no real icons or timers.
    bool IsDesigning() const { return (state_ & csDesigning) != 0; }
    /// True while a form reader applies this component's stored values (csLoading), until Loaded.
    bool IsLoading() const { return (state_ & csLoading) != 0; }
    /// Marks this component and the ones it owns as hosted by a designer (or not).
    void SetDesigning(bool Value);
    /// A form reader sets csLoading on the components it fills and calls Loaded when done.
    void BeginLoading() { state_ |= csLoading; }

    /// How many components this one owns.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    /// The owned component at Index (0-based, in insertion order); raises std::out_of_range outside
    /// 0..ComponentCount()-1.
    TComponent* Components(int Index) const { return components_.at(static_cast<size_t>(Index)).get(); }
    /// The first owned component named AName (case-sensitive, not searched in its children); null
    /// when there is none or AName is empty.
    TComponent* FindComponent(const std::string& AName) const;

    /// Takes AComponent into this owner's list (removing it from its previous owner first).
    void InsertComponent(TComponent* AComponent);
    /// Detaches AComponent; every remaining component and this owner get Notification(opRemove).
    /// Nothing for a component this one does not own.
    void RemoveComponent(TComponent* AComponent);

    /// The token that says whether this component still exists (see TLifeToken).
    TLifeToken LifeToken() const { return life_.Token(); }

    /// Called once after a form reader applied all stored values of the form; clears csLoading.
    virtual void Loaded();
    /// Told about the insertion and removal of components of the same owner.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

protected:
    /// Ends this component's life as its tokens see it: a destructor that must stop re-entrant code
    /// (a handler, a message dispatched during a shell call) before it frees anything calls it first.
    /// The base destructor calls it in any case.
    void EndLife() { life_.End(); }
    /// Destroys owned components last to first, each detached from this owner just before its destructor runs.
    void DestroyComponents();

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    // A copy of the list: a component may react to a notice by adding or removing another one.
    std::vector<TComponent*> ComponentList() const;

    TComponent* owner_ = nullptr;                         // borrowed; empty once detached
    std::vector<std::unique_ptr<TComponent>> components_; // in insertion order
    std::string name_;
    int tag_ = 0;
    TComponentState state_ = 0;
    TLife life_; ///< what the tokens watch
};

} // namespace zelta
