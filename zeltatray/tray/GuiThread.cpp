// The one GUI thread and the work other threads hand it, through the shared tray window. The only
// lock of the library: other threads touch nothing else of it.
#include <zeltatray/tray/GuiThread.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/tray/internal/GuiWork.h>

namespace zelta {

namespace {

// The thread that made the shared tray window; 0 while there is none.
std::atomic<DWORD> guiThread{0};

class TGuiWorkQueue {
public:
    bool Post(std::function<void()>&& Work)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!window_)
            return false;
        queue_.push_back(std::move(Work));
        Wake();
        return true;
    }

    // One piece at a time, taken under the lock and run outside it: work may post more work.
    bool TakeNext(std::function<void()>& Next)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (queue_.empty()) {
            wakePosted_ = false; // a post from now on wakes the window again
            return false;
        }
        Next = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

    void Attach(HWND Window)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        window_ = Window;
        wakePosted_ = false;
    }

    // The work is destroyed by the caller, outside the lock: a destructor of what it captured may
    // post again (and find no window).
    std::deque<std::function<void()>> Detach()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        window_ = nullptr;
        wakePosted_ = false;
        stranded_ = false;
        return std::move(queue_);
    }

    void RetryWake()
    {
        if (!stranded_.load(std::memory_order_relaxed))
            return;
        const std::lock_guard<std::mutex> hold(lock_);
        if (window_ && !queue_.empty())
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

    std::mutex lock_;
    HWND window_ = nullptr;                   ///< the shared tray window, while it lives
    std::deque<std::function<void()>> queue_; ///< in the order posted
    bool wakePosted_ = false;                 ///< a kRunGuiWorkMessage is on its way
    std::atomic<bool> stranded_{false};       ///< work waits, and its wake could not be posted
};

TGuiWorkQueue& Queue()
{
    static TGuiWorkQueue queue;
    return queue;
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
    const std::deque<std::function<void()>> unrun = Queue().Detach();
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
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s called from thread %lu: the library's components belong to one GUI thread (thread %lu, "
                  "which made the shared tray window); hand work to it with zelta::PostToGuiThread",
                  Method, static_cast<unsigned long>(GetCurrentThreadId()),
                  static_cast<unsigned long>(guiThread.load(std::memory_order_relaxed)));
    throw EInvalidOperation(text);
}

} // namespace zelta
