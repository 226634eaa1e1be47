#pragma once
// The benchmark harness: every figure is the project and a raw Win32 baseline doing the same work in
// the same process, run in turn (the order alternating from repeat to repeat), repeated, and printed
// as a table of medians with the ratio's minimum and median over the repeats. Heap allocations are
// counted by the replaced global operator new of this program, during the project's runs only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Heap allocations made by this program so far.
uint64_t Allocations();

// --smoke: each benchmark once, on a tiny size, to show that it runs. Timings mean nothing then.
bool Smoke();
void SetSmoke(bool Value);
int Repeats();
// Full in a real run, Tiny in a smoke run.
int Sized(int Full, int Tiny);

// Microseconds from the performance counter.
double NowUs();

struct TRow {
    std::string Figure;
    std::string Unit = "us";
    std::vector<double> Project;  // per call, one per repeat
    std::vector<double> Baseline; // per call, one per repeat
    double AllocsPerCall = -1;    // negative: not counted
    std::string Note;
};

// Times Calls calls of each side per repeat; counts the project's allocations.
TRow Compare(const std::string& Figure, int Calls, const std::function<void()>& Project,
             const std::function<void()>& Baseline);
// One repeat of a figure: both sides, the project first on even repeats, so neither side always
// runs on what the other left warm.
void Alternate(int Repeat, const std::function<void()>& Project, const std::function<void()>& Baseline);
// A row whose two sides are two earlier measurements (of the project at two sizes, say), paired by
// repeat.
TRow Scaling(const std::string& Figure, const std::vector<double>& Larger, const std::vector<double>& Smaller);

void Add(TRow Row);
void PrintTable();

// A benchmark that found something wrong (pixels that differ, a send the shell refused): reported, and
// the program ends with a failure. Timings are never a failure.
void Fail(const std::string& What);
int ExitCode();

// Handles every message waiting in this thread's queue, without waiting for more.
void DispatchWaiting();
// Pumps this thread's messages for about Ms milliseconds.
void Pump(int Ms);

} // namespace bench
