// The one GUI thread and the work other threads hand it, through the shared tray window. The only
// lock of the library: other threads touch nothing else of it.
#include <zeltatray/tray/GuiThread.h>

#include <atomic>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/BoundedText.h>
#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/tray/internal/GuiWork.h>

namespace zelta {

namespace {

// The thread that made the shared tray window; 0 while there is none.
std::atomic<DWORD> guiThread{0};

// A slim reader/writer lock taken exclusively: no handle to free, no libstdc++ error machinery
// (std::mutex links std::system_error into every tray program), and SRWLOCK_INIT lets the queue
// below be made before any code runs, with no guard of its own.
class TExclusiveLock {
public:
    explicit TExclusiveLock(SRWLOCK& Lock) : lock_(Lock) { AcquireSRWLockExclusive(&lock_); }
    ~TExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    TExclusiveLock(const TExclusiveLock&) = delete;
    TExclusiveLock& operator=(const TExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

using TWorkList = std::vector<std::function<void()>>;

class TGuiWorkQueue {
public:
    bool Post(std::function<void()>&& Work)
    {
        const TExclusiveLock hold(lock_);
        if (!window_)
            return false;
        queue_.push_back(std::move(Work));
        Wake();
        return true;
    }

    // One piece at a time, taken under the lock and run outside it: work may post more work.
    bool TakeNext(std::function<void()>& Next)
    {
        const TExclusiveLock hold(lock_);
        if (next_ == queue_.size()) {
            queue_.clear(); // the emptied slots' functions went with Next; the storage stays for reuse
            next_ = 0;
            wakePosted_ = false; // a post from now on wakes the window again
            return false;
        }
        Next = std::move(queue_[next_++]);
        return true;
    }

    void Attach(HWND Window)
    {
        const TExclusiveLock hold(lock_);
        window_ = Window;
        wakePosted_ = false;
    }

    // The work is destroyed by the caller, outside the lock: a destructor of what it captured may
    // post again (and find no window).
    TWorkList Detach()
    {
        const TExclusiveLock hold(lock_);
        window_ = nullptr;
        wakePosted_ = false;
        stranded_ = false;
        TWorkList unrun;
        unrun.swap(queue_);
        next_ = 0;
        return unrun;
    }

    void RetryWake()
    {
        if (!stranded_.load(std::memory_order_relaxed))
            return;
        const TExclusiveLock hold(lock_);
        if (window_ && next_ != queue_.size())
            Wake();
    }

private:
    // Called with the lock held. One wake at a time is enough: it runs everything queued.
    void Wake()
    {
        if (wakePosted_)
            return;
        wakePosted_ = PostMessageW(window_, kRunGuiWorkMessage, 0, 0) != FALSE;
        stranded_ = !wakePosted_; // the thread's queue is full: the window's next message tries again
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    HWND window_ = nullptr; ///< the shared tray window, while it lives
    TWorkList queue_;       ///< in the order posted; those before next_ have been taken
    size_t next_ = 0;
    bool wakePosted_ = false;           ///< a kRunGuiWorkMessage is on its way
    std::atomic<bool> stranded_{false}; ///< work waits, and its wake could not be posted
};

// Made before any code runs (every member is constant-initialised), so another thread's first
// post needs no guard and finds it whole.
constinit TGuiWorkQueue workQueue;

TGuiWorkQueue& Queue()
{
    return workQueue;
}

bool runningWork = false; // GUI thread only

void RunOne(std::function<void()>& Work)
{
    try {
        Work();
    } catch (const std::exception& e) {
        ReportDiagnostic("PostToGuiThread: posted work", e.what());
    } catch (...) {
        ReportDiagnostic("PostToGuiThread: posted work", "an exception of no known type");
    }
}

} // namespace

bool PostToGuiThread(std::function<void()> Work)
{
    return Work && Queue().Post(std::move(Work));
}

bool OnGuiThread()
{
    const DWORD gui = guiThread.load(std::memory_order_relaxed);
    return gui == 0 || gui == GetCurrentThreadId();
}

void AttachGuiWork(HWND Window)
{
    guiThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
    Queue().Attach(Window);
}

void DetachGuiWork()
{
    const TWorkList unrun = Queue().Detach();
    guiThread.store(0, std::memory_order_relaxed);
}

void RunGuiWork()
{
    if (runningWork)
        return; // work that runs a message loop of its own: the next piece waits until it returns
    runningWork = true;
    std::function<void()> next;
    while (Queue().TakeNext(next)) {
        RunOne(next);
        next = nullptr; // what it captured goes now, before the next piece runs
    }
    runningWork = false;
}

void RetryGuiWake()
{
    Queue().RetryWake();
}

void RequireGuiThread(const char* Method)
{
    if (OnGuiThread())
        return;
    char buffer[256];
    TBoundedText text(buffer);
    text.AddText(Method)
        .AddText(" called from thread ")
        .AddNumber(GetCurrentThreadId())
        .AddText(": the library's components belong to one GUI thread (thread ")
        .AddNumber(guiThread.load(std::memory_order_relaxed))
        .AddText(", which made the shared tray window); hand work to it with zelta::PostToGuiThread");
    throw EInvalidOperation(text.Text());
}

} // namespace zelta
