/*
 * Times two callables against each other, keeps the results as rows in a static list and prints
 * them as one table. Compare drives a figure: it warms both sides, then lets Alternate pick the
 * order in each repeat, reading NowUs around both sides and the allocation counter around the
 * project's. A row reaches the table only when the caller hands it to Add, which leaves time to
 * set its note or unit first. The smoke flag shrinks repeats and sizes, so it must be set before
 * figures are sized.
 */
#include "BenchCore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

uint64_t allocations = 0;
bool smoke = false;
int failures = 0;
std::vector<bench::TRow> rows;

// Takes a copy, because sorting the row's own vector would break the pairing of the two sides by
// repeat. An even count averages the middle two: 1, 2, 4, 8 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

// Every allocation of the program passes here; the count is what the table reports. These
// replacements are one matched set over malloc and free, which GCC cannot see through inlining
// (a GCC and Clang warning; cl has none and does not know the pragma).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
    // Counted up here and never down in the deletes, so differences between two readings are
    // allocations made, not memory still held.
    ++allocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Forwards, so an array allocation is counted once.
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace bench {

uint64_t Allocations()
{
    return allocations;
}
bool Smoke()
{
    return smoke;
}
void SetSmoke(bool Value)
{
    smoke = Value;
}
int Repeats()
{
    return smoke ? 1 : 7;
}
int Sized(int Full, int Tiny)
{
    return smoke ? Tiny : Full;
}

double NowUs()
{
    // Worked out on the first call and kept. At 10,000,000 ticks a second perUs is 10, so 50 ticks
    // are 5 microseconds.
    static const double perUs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1e6;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / perUs;
}

TRow Compare(const std::string& Figure, int Calls, const std::function<void()>& Project,
             const std::function<void()>& Baseline)
{
    TRow row;
    row.Figure = Figure;
    Project(); // warm: first-use costs (fonts, caches) are not the figure
    Baseline();
    uint64_t allocs = 0;
    auto time = [Calls](const std::function<void()>& side) {
        const double start = NowUs();
        for (int i = 0; i < Calls; ++i)
            side();
        return (NowUs() - start) / Calls;
    };
    for (int r = 0; r < Repeats(); ++r) {
        auto project = [&] {
            const uint64_t before = Allocations();
            const double perCall = time(Project);
            // Read before push_back, so the growth of the row's own vector is not charged to the
            // project.
            allocs += Allocations() - before;
            row.Project.push_back(perCall);
        };
        Alternate(r, project, [&] { row.Baseline.push_back(time(Baseline)); });
    }
    // The warm-up call is in neither number. With 200 calls and 7 repeats the divisor is 1400, so
    // 2800 allocations print as 2.00.
    row.AllocsPerCall = static_cast<double>(allocs) / (static_cast<double>(Calls) * Repeats());
    return row;
}

void Alternate(int Repeat, const std::function<void()>& Project, const std::function<void()>& Baseline)
{
    if (Repeat % 2 == 0) {
        Project();
        Baseline();
    } else {
        Baseline();
        Project();
    }
}

TRow Scaling(const std::string& Figure, const std::vector<double>& Larger, const std::vector<double>& Smaller)
{
    // AllocsPerCall stays at -1, so the table shows a dash there.
    TRow row;
    row.Figure = Figure;
    row.Project = Larger;
    row.Baseline = Smaller;
    return row;
}

void Add(TRow Row)
{
    rows.push_back(std::move(Row));
}

// The compiler that built this bench and both sides of every figure.
const char* CompilerName()
{
#if defined(__clang__)
    // Tested before __GNUC__, which Clang defines too.
    return "Clang " __clang_version__;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#elif defined(_MSC_VER)
    return "MSVC";
#else
    return "an unknown compiler";
#endif
}

void PrintTable()
{
    std::printf("both columns built with %s\n", CompilerName());
    std::printf("%-58s %12s %12s %17s %12s  %s\n", "figure", "project", "baseline", "ratio min/median", "allocs/call",
                "note");
    for (const TRow& row : rows) {
        std::vector<double> ratios;
        // Each repeat gives its own ratio, so a slow spell that hits both sides cancels out.
        // Project 10, 20, 30 against baseline 10, 10, 30 gives 1, 2, 1, median 1, though the
        // medians 20 and 10 differ twofold. A zero baseline has no ratio and is skipped.
        for (size_t i = 0; i < row.Project.size() && i < row.Baseline.size(); ++i)
            if (row.Baseline[i] > 0)
                ratios.push_back(row.Project[i] / row.Baseline[i]);
        char project[32], baseline[32], ratio[32], allocs[32];
        std::snprintf(project, sizeof project, "%.2f %s", Median(row.Project), row.Unit.c_str());
        std::snprintf(baseline, sizeof baseline, "%.2f %s", Median(row.Baseline), row.Unit.c_str());
        if (ratios.empty())
            std::snprintf(ratio, sizeof ratio, "-");
        else
            std::snprintf(ratio, sizeof ratio, "%.2f / %.2f", *std::min_element(ratios.begin(), ratios.end()),
                          Median(ratios));
        if (row.AllocsPerCall < 0)
            std::snprintf(allocs, sizeof allocs, "-");
        else
            std::snprintf(allocs, sizeof allocs, "%.2f", row.AllocsPerCall);
        std::printf("%-58s %12s %12s %17s %12s  %s\n", row.Figure.c_str(), project, baseline, ratio, allocs,
                    row.Note.c_str());
    }
    std::fflush(stdout);
}

void Fail(const std::string& What)
{
    ++failures;
    std::fprintf(stderr, "FAILED: %s\n", What.c_str());
}

int ExitCode()
{
    return failures ? 1 : 0;
}

void DispatchWaiting()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Pump(int Ms)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(Ms);
    for (;;) {
        // Drained before the wait, which wakes for new input and not for messages an earlier peek
        // left in the queue. It also means that Ms = 0 still makes one pass.
        DispatchWaiting();
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        // now is below end here, so the unsigned difference cannot wrap. With 15 of 20 ms gone it
        // waits 5 at most.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

} // namespace bench
