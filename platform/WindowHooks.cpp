#include <zeltatray/platform/WindowHooks.h>

#include <utility>

namespace zelta {

void TWindowHookChain::Add(const void* Key, THook Hook)
{
    auto found = byKey_.find(Key);
    if (found == byKey_.end()) {
        entries_.push_back(TEntry{Key, std::move(Hook), ++installs_});
        byKey_.emplace(Key, std::prev(entries_.end()));
        return;
    }
    // The replacement takes the old hook's place; the old function is only retired, since it may be
    // the one running now.
    const auto old = found->second;
    found->second = entries_.insert(old, TEntry{Key, std::move(Hook), ++installs_});
    Retire(old);
}

void TWindowHookChain::Remove(const void* Key)
{
    auto found = byKey_.find(Key);
    if (found == byKey_.end())
        return;
    const auto entry = found->second;
    byKey_.erase(found);
    Retire(entry);
}

void TWindowHookChain::Clear()
{
    byKey_.clear();
    if (runs_ == 0) {
        entries_.clear();
        retired_ = 0;
        return;
    }
    for (TEntry& entry : entries_)
        if (!entry.Removed) {
            entry.Removed = true;
            ++retired_;
        }
}

void TWindowHookChain::Retire(TEntries::iterator Entry)
{
    if (runs_ == 0) {
        entries_.erase(Entry);
        return;
    }
    Entry->Removed = true;
    ++retired_;
}

void TWindowHookChain::SweepRetired()
{
    // Linear, but only after a run during which hooks were removed: each removal is paid for once.
    for (auto it = entries_.begin(); it != entries_.end() && retired_ > 0;) {
        if (it->Removed) {
            it = entries_.erase(it);
            --retired_;
        } else {
            ++it;
        }
    }
}

bool TWindowHookChain::Run(TMessage& Message)
{
    if (entries_.empty())
        return false;
    // Hooks installed from here on wait for the next message; list iterators stay valid while
    // entries are added, and nothing is unlinked until the outermost run ends.
    const uint64_t newest = installs_;
    struct TRunScope {
        TWindowHookChain& Chain;
        explicit TRunScope(TWindowHookChain& c) : Chain(c) { ++Chain.runs_; }
        ~TRunScope()
        {
            if (--Chain.runs_ == 0 && Chain.retired_ > 0)
                Chain.SweepRetired();
        }
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;
    } scope(*this);
    for (TEntry& entry : entries_) {
        if (entry.Removed || entry.Installed > newest)
            continue;
        Message.Result = 0;
        if (entry.Hook(Message))
            return true;
    }
    return false;
}

} // namespace zelta
