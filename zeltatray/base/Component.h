#pragma once
// The component model: objects with owners, names, a loading/designing state, and removal notices.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelta {

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// An event is a callable bound to its object; it is called only when assigned.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    // Copies Source into this object. The default asks Source to AssignTo this object and fails
    // with EConvertError "Cannot assign a <source> to a <this>" ("nil" for no source).
    virtual void Assign(const TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest) const;
};

enum TOperation { opInsert, opRemove };

// Bits of TComponent::ComponentState.
enum TComponentStateBit : unsigned {
    csLoading = 1u << 0,    // stored values are being applied by a form reader
    csDesigning = 1u << 1,  // hosted by a form designer (tests set it)
    csDestroying = 1u << 2, // the destructor has started
};
using TComponentState = unsigned;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& Value) { name_ = Value; }
    int Tag() const { return tag_; }
    void SetTag(int Value) { tag_ = Value; }

    TComponentState ComponentState() const { return state_; }
    bool IsDesigning() const { return (state_ & csDesigning) != 0; }
    bool IsLoading() const { return (state_ & csLoading) != 0; }
    // Marks this component and the ones it owns as hosted by a designer (or not).
    void SetDesigning(bool Value);
    // A form reader sets csLoading on the components it fills and calls Loaded when done.
    void BeginLoading() { state_ |= csLoading; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const { return components_.at(static_cast<size_t>(Index)).get(); }
    TComponent* FindComponent(const std::string& AName) const;

    // Takes AComponent into this owner's list (removing it from its previous owner first).
    void InsertComponent(TComponent* AComponent);
    // Detaches AComponent; every remaining component and this owner get Notification(opRemove).
    // Nothing for a component this one does not own.
    void RemoveComponent(TComponent* AComponent);

    // Called once after a form reader applied all stored values of the form; clears csLoading.
    virtual void Loaded();
    // Told about the insertion and removal of components of the same owner.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

protected:
    // Destroys owned components last to first, each detached from this owner just before its destructor runs.
    void DestroyComponents();

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    // A copy of the list: a component may react to a notice by adding or removing another one.
    std::vector<TComponent*> ComponentList() const;

    TComponent* owner_ = nullptr;            // borrowed; empty once detached
    std::vector<std::unique_ptr<TComponent>> components_;   // in insertion order
    std::string name_;
    int tag_ = 0;
    TComponentState state_ = 0;
};

} // namespace zelta
