#include <zeltatray/base/Component.h>

#include <algorithm>
#include <cassert>

#include <zeltatray/base/Events.h>
#include <zeltatray/base/Exceptions.h>

namespace zelta {

void TPersistent::Assign(const TPersistent* Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    // Messages made by append, which every program links already, rather than by operator+'s own code.
    throw EConvertError(std::string("Cannot assign a nil to a ").append(ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    throw EConvertError(std::string("Cannot assign a ").append(ClassName()).append(" to a ").append(Dest->ClassName()));
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) {
        if (AOwner->IsDesigning())
            state_ |= csDesigning;
        // The list owns the object before derived constructors have run, so whoever is notified
        // here still sees a plain TComponent.
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    EndLife();
    state_ |= csDestroying;
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        // With no owner set, the child's destructor skips RemoveComponent, so this path sends no
        // opRemove; the child dies as last leaves scope.
        last->owner_ = nullptr;
    }
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // Also runs when this is already the owner: inserting A into [A, B] gives [B, A], with both
    // notices sent.
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    for (TComponent* child : ComponentList())
        child->Notification(AComponent, opInsert);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->owner_ != this)
        return; // another owner's component stays in that owner's list
    // Detaching first keeps AComponent out of the list copied below, so it is not told of its own
    // removal, though it is of its insertion.
    Remove(AComponent);
    for (TComponent* child : ComponentList())
        child->Notification(AComponent, opRemove);
    Notification(AComponent, opRemove);
}

void TComponent::Insert(TComponent* AComponent)
{
    assert(AComponent && AComponent != this && !AComponent->owner_ && "a component has one owner, never itself");
    components_.emplace_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    assert(AComponent->owner_ == this && "only an owned component is removed");
    auto it = std::find_if(components_.begin(), components_.end(),
                           [AComponent](const auto& owned) { return owned.get() == AComponent; });
    if (it != components_.end()) {
        it->release(); // no longer ours to destroy
        components_.erase(it);
    }
    AComponent->owner_ = nullptr;
}

std::vector<TComponent*> TComponent::ComponentList() const
{
    std::vector<TComponent*> list;
    list.reserve(components_.size());
    for (const auto& owned : components_)
        list.push_back(owned.get());
    return list;
}

void TComponent::Loaded()
{
    state_ &= ~static_cast<unsigned>(csLoading);
}

void TComponent::Notification(TComponent*, TOperation)
{
}

void RaiseNotify(const TNotifyEvent& Handler, TObject* Sender)
{
    if (!Handler)
        return;
    const TNotifyEvent handler = Handler;
    handler(Sender);
}

} // namespace zelta
