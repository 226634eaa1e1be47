/*
 * Answers name lookups against the root object and queues the actions that must wait.
 */
#include <zeltatray/formreader/ReaderContext.h>

#include <zeltatray/formreader/FormRoot.h>

namespace zelta {

const std::any& TReaderContext::PublishedHandler(const std::string& Name) const
{
    if (auto* form = dynamic_cast<IFormRoot*>(root_))
        if (const std::any* handler = form->PublishedHandler(Name))
            return *handler;
    throw EReadError("Handler " + Name + " not found");
}

TComponent* TReaderContext::FindComponent(const std::string& Name) const
{
    // An unnamed root must not match an empty name, hence the first test.
    if (!Name.empty() && Name == root_->Name())
        return root_;
    return root_->FindComponent(Name);
}

void TReaderContext::DeferReference(std::function<void()> Action)
{
    // where_ is stored too, keeping the property current at this call.
    deferred_.push_back(TDeferred{std::move(Action), where_});
}

} // namespace zelta
