// What a form's reader and designer ask of the owned tree: the designing state handed down, a child
// found by name. A file of its own: a program with no form links none of it.
#include <zeltatray/base/Component.h>

namespace zelta {

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        state_ |= csDesigning;
    else
        state_ &= ~static_cast<unsigned>(csDesigning);
    for (const auto& child : components_)
        child->SetDesigning(Value);
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    for (const auto& child : components_)
        if (!AName.empty() && child->Name() == AName)
            return child.get();
    return nullptr;
}

} // namespace zelta
