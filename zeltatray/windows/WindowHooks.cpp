#include <zeltatray/windows/internal/WindowHooks.h>

#include <utility>

#include <zeltatray/base/Handles.h>

namespace zelta {

TWindowHookChain::TEntry& TWindowHookChain::At(size_t Index)
{
    return Index < entries_.size() ? entries_[Index] : pending_[Index - entries_.size()];
}

void TWindowHookChain::Add(const void* Key, THook Hook)
{
    auto found = byKey_.find(Key);
    if (runs_ == 0) {
        if (found != byKey_.end()) {
            entries_[found->second].Hook = std::move(Hook); // nothing is running it
            return;
        }
        entries_.push_back(TEntry{Key, std::move(Hook)});
        byKey_.emplace(Key, entries_.size() - 1);
        return;
    }
    // During a run the old function may be the one running: it is retired, not overwritten, and the
    // replacement takes its place once the run is over.
    size_t replaces = kNoSlot;
    if (found != byKey_.end()) {
        if (found->second >= entries_.size()) {
            // Installed during this run and never run yet: replaced where it waits, so it keeps its place.
            pending_[found->second - entries_.size()].Hook = std::move(Hook);
            return;
        }
        TEntry& old = entries_[found->second];
        old.Removed = true;
        ++removed_;
        retired_.push_back(found->second);
        replaces = found->second;
        byKey_.erase(found);
    }
    pending_.push_back(TEntry{Key, std::move(Hook), false, replaces});
    byKey_.emplace(Key, entries_.size() + pending_.size() - 1);
}

void TWindowHookChain::Remove(const void* Key)
{
    auto found = byKey_.find(Key);
    if (found == byKey_.end())
        return;
    const size_t settledIndex = found->second;
    TEntry& entry = At(settledIndex);
    const bool settled = settledIndex < entries_.size();
    byKey_.erase(found);
    entry.Removed = true;
    if (!settled)
        return; // pending: dropped when settling
    ++removed_;
    if (runs_ > 0) {
        retired_.push_back(settledIndex);
        return;
    }
    entry.Hook = nullptr;
    if (removed_ * 2 > entries_.size())
        Compact();
}

void TWindowHookChain::Clear()
{
    byKey_.clear();
    if (runs_ == 0) {
        entries_.clear();
        pending_.clear();
        retired_.clear();
        removed_ = 0;
        return;
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].Removed) {
            entries_[i].Removed = true;
            ++removed_;
            retired_.push_back(i);
        }
    pending_.clear(); // never run, so never running
}

void TWindowHookChain::Settle()
{
    // Nothing runs the retired functions any more: what they hold is released now.
    for (size_t index : retired_)
        if (entries_[index].Removed)
            entries_[index].Hook = nullptr;
    retired_.clear();
    for (TEntry& entry : pending_) {
        if (entry.Removed)
            continue;
        const void* key = entry.Key;
        size_t index = entries_.size();
        if (entry.ReplacesSlot != kNoSlot && entry.ReplacesSlot < entries_.size() &&
            entries_[entry.ReplacesSlot].Removed && entries_[entry.ReplacesSlot].Key == key) {
            index = entry.ReplacesSlot;
            entry.ReplacesSlot = kNoSlot;
            entries_[index] = std::move(entry);
            --removed_;
        } else {
            entry.ReplacesSlot = kNoSlot;
            entries_.push_back(std::move(entry));
        }
        byKey_[key] = index;
    }
    pending_.clear();
    if (removed_ * 2 > entries_.size())
        Compact();
}

void TWindowHookChain::Compact()
{
    // Linear, but only once half of the entries are removed ones: each removal is paid for once.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Removed)
            continue;
        if (kept != i)
            entries_[kept] = std::move(entries_[i]);
        byKey_[entries_[kept].Key] = kept;
        ++kept;
    }
    entries_.resize(kept);
    removed_ = 0;
    retired_.clear(); // indexes into the old layout
}

bool TWindowHookChain::Run(TMessage& Message)
{
    if (entries_.empty())
        return false;
    ++runs_;
    const TScopeExit endRun([this] {
        if (--runs_ == 0 && (!pending_.empty() || !retired_.empty()))
            Settle();
    });
    // entries_ neither grows nor moves while a run is in progress.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        TEntry& entry = entries_[i];
        if (entry.Removed)
            continue;
        Message.Result = 0;
        if (entry.Hook(Message))
            return true;
    }
    return false;
}

} // namespace zelta
