/*
 * Keeps the ownership tree of components: an owner lists its children, each child points back at
 * its owner, and destroying the owner deletes the children from last to first. Insert and Remove
 * change both links together; InsertComponent and RemoveComponent use them and then notify the
 * siblings and the owner. Assign hands the copying to the source, and the state flags mark
 * designing, loading and destroying.
 */
#include <zeltatray/platform/Component.h>

#include <algorithm>
#include <cassert>

#include <zeltatray/platform/Exceptions.h>

namespace zelta {

void TPersistent::Assign(const TPersistent* Source)
{
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) {
        if (AOwner->IsDesigning())
            state_ |= csDesigning;
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    state_ |= csDestroying;
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Unlinked before the delete, so the child's destructor finds no owner and does not call
        // back into this list. No opRemove notice goes out on this path.
        Remove(last);
        delete last;
    }
}

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        state_ |= csDesigning;
    else
        state_ &= ~static_cast<unsigned>(csDesigning);
    for (TComponent* child : components_)
        child->SetDesigning(Value);
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    // An empty name matches nothing, so unnamed children are not found by searching for "".
    for (TComponent* child : components_)
        if (!AName.empty() && child->Name() == AName)
            return child;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->owner_)
        AComponent->owner_->RemoveComponent(AComponent);
    Insert(AComponent);
    // The new component is already in the list, so it also hears of its own insertion.
    for (TComponent* child : std::vector<TComponent*>(components_))
        child->Notification(AComponent, opInsert);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->owner_ != this)
        return; // another owner's component stays in that owner's list
    // Taken out first, so the removed component is not among those notified.
    Remove(AComponent);
    // A copy: a component may react to the notice by removing another one.
    for (TComponent* child : std::vector<TComponent*>(components_))
        child->Notification(AComponent, opRemove);
    Notification(AComponent, opRemove);
}

void TComponent::Insert(TComponent* AComponent)
{
    assert(AComponent && AComponent != this && !AComponent->owner_ && "a component has one owner, never itself");
    components_.push_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    assert(AComponent->owner_ == this && "only an owned component is removed");
    auto it = std::find(components_.begin(), components_.end(), AComponent);
    if (it != components_.end())
        components_.erase(it);
    AComponent->owner_ = nullptr;
}

void TComponent::Loaded()
{
    state_ &= ~static_cast<unsigned>(csLoading);
}

void TComponent::Notification(TComponent*, TOperation) {}

} // namespace zelta
