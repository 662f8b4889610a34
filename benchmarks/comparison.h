// Bench::Comparison: one figure of this project beside its references, printed as ratios once the run is over.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>

namespace Bench
{
    // What a figure is measured against: another benchmark of the same run, or a fixed time budget per iteration.
    struct Reference
    {
        std::string label;
        std::string benchmark;     // The reference's benchmark name; empty for a budget.
        double budget_seconds = 0; // Per iteration, for a budget.
    };

    struct Comparison
    {
        std::string title;
        std::string subject; // This project's benchmark name.
        std::vector<Reference> references;
        // The least ratio (reference time ÷ subject time) against the first reference; 0 when there is no target.
        double target = 0;
    };

    // Adds a comparison to the table printed after the run; returns true, so that it can initialise a static.
    bool Compare(Comparison comparison);

    // The page faults of the process so far, minor and major.
    [[nodiscard]] std::int64_t PageFaults();

    // The timed loop of work that allocates much memory: one untimed call first, so that every timed call finds the
    // memory and the allocator as the work itself leaves them, not as whatever ran before left them (memory never
    // touched costs a page fault per 4 KB page, and chunks another benchmark freed are merged at the next large
    // request); the page faults per call are reported beside the time.
    template <typename F>
    void TimeSteadyState(benchmark::State &state, F &&work)
    {
        auto call = [&]
        {
            if constexpr (std::is_void_v<decltype(work())>)
                work();
            else
                benchmark::DoNotOptimize(work());
        };
        call();
        std::int64_t faults_before = PageFaults();
        for (auto _ : state)
            call();
        state.counters["faults"] = benchmark::Counter(double(PageFaults() - faults_before), benchmark::Counter::kAvgIterations);
    }

    // The console output of Google Benchmark, keeping every run's time per iteration and throughput counters.
    class Reporter final : public benchmark::ConsoleReporter
    {
        struct Figures
        {
            std::vector<double> seconds;          // Per iteration, one entry per repetition.
            std::vector<double> bytes_per_second;
            std::vector<double> items_per_second;
            std::string error;
        };
        std::vector<std::pair<std::string, Figures>> figures;

        [[nodiscard]] const Figures *Find(const std::string &name) const;
        [[nodiscard]] std::string Rate(const Figures &figures) const;

      public:
        void ReportRuns(const std::vector<Run> &runs) override;
        // Prints the table of comparisons and whether every target that was measured was met; returns how many
        // targets were missed.
        int PrintComparisons(std::ostream &out) const;
    };
}
