#pragma once
/// \file
/// The hooks of one window, run in order of installation. Adding and removing a hook costs constant
/// time (amortized) and running the chain costs linear time in the hooks, with no allocation: a
/// program with thousands of tray icons has thousands of hooks on the application window, and every
/// message of that window runs them all. The hooks sit side by side in one array, so running them
/// walks memory in order rather than chasing one heap node per hook.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <zeltatray/windows/Messages.h>

namespace zelta {

/// An ordered set of hooks on one window's messages, each under a key: hooks may be added and
/// removed in constant time, also while the chain runs. Not copyable.
class TWindowHookChain {
public:
    /// A hook: sees the message before the window's own handling; true takes it (Message.Result is the answer).
    using THook = std::function<bool(TMessage&)>;

    TWindowHookChain() = default;
    TWindowHookChain(const TWindowHookChain&) = delete;
    TWindowHookChain& operator=(const TWindowHookChain&) = delete;

    /// Installs Hook under Key at the end; a Key already in use has its hook replaced in its place.
    void Add(const void* Key, THook Hook);
    /// Removes the hook under Key, if any.
    void Remove(const void* Key);
    /// Removes every hook (those of a run in progress are not called again).
    void Clear();
    /// True when no hook is installed.
    bool Empty() const { return byKey_.empty(); }

    /// Calls each hook with Result preset to 0 until one answers true; answers whether one did.
    /// A hook may add, replace or remove hooks, itself included: a removed or replaced hook is not
    /// called again, and one installed during the run is first called for the next message.
    bool Run(TMessage& Message);

private:
    static constexpr size_t kNoSlot = SIZE_MAX;

    struct TEntry {
        const void* Key;
        THook Hook;
        bool Removed = false;
        size_t ReplacesSlot = kNoSlot; ///< a replacement made during a run: the place it takes afterwards
    };

    /// Hooks installed while a run is in progress wait in pending_: the array being walked never
    /// moves, and no function that may be running is overwritten or destroyed. Removed entries keep
    /// their place (and their function) until no run is in progress.
    void Settle();
    void Compact();
    TEntry& At(size_t Index);

    std::vector<TEntry> entries_;                   ///< in order of installation
    std::vector<TEntry> pending_;                   ///< installed during a run, in order
    std::unordered_map<const void*, size_t> byKey_; ///< index into entries_, then pending_ after it
    size_t removed_ = 0;                            ///< removed entries still in entries_
    std::vector<size_t> retired_;                   ///< removed during a run; functions freed after it
    int runs_ = 0;                                  ///< runs in progress (a hook may send a message)
};

} // namespace zelta
