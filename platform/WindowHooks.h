#pragma once
// The hooks of one window, run in order of installation. Adding and removing a hook costs constant
// time and running the chain costs linear time in the hooks, with no allocation: a program with
// thousands of tray icons has thousands of hooks on the application window, and every message of
// that window runs them all.
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

#include <zeltatray/platform/Messages.h>

namespace zelta {

class TWindowHookChain {
public:
    using THook = std::function<bool(TMessage&)>;

    TWindowHookChain() = default;
    TWindowHookChain(const TWindowHookChain&) = delete;
    TWindowHookChain& operator=(const TWindowHookChain&) = delete;

    // Installs Hook under Key at the end; a Key already in use has its hook replaced in its place.
    void Add(const void* Key, THook Hook);
    // Removes the hook under Key, if any.
    void Remove(const void* Key);
    void Clear();
    bool Empty() const { return byKey_.empty(); }

    // Calls each hook with Result preset to 0 until one answers true; answers whether one did.
    // A hook may add, replace or remove hooks, itself included: a removed or replaced hook is not
    // called again, and one installed during the run is first called for the next message.
    bool Run(TMessage& Message);

private:
    struct TEntry {
        const void* Key;
        THook Hook;
        uint64_t Installed;   // the install count at installation; later entries were added mid-run
        bool Removed = false;
    };
    using TEntries = std::list<TEntry>;

    void Retire(TEntries::iterator Entry);
    void SweepRetired();

    // A removed entry stays in the list, marked, while a run may stand on it (its hook may be the
    // one running); it is unlinked once no run is in progress.
    TEntries entries_;   // in order of installation
    std::unordered_map<const void*, TEntries::iterator> byKey_;
    uint64_t installs_ = 0;
    int runs_ = 0;        // runs in progress (a hook may send a message that runs the chain again)
    size_t retired_ = 0;  // removed entries still in the list
};

} // namespace zelta
