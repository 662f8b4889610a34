/*
 * Collects the comparisons other files register while their statics initialise, records each
 * benchmark's figures as Google Benchmark reports its runs, and prints a table of ratios at the
 * end. Compare appends to a list that Comparisons() keeps. Reporter::ReportRuns stores the
 * per-iteration seconds and throughput counters of every repetition under the benchmark's declared
 * name. PrintComparisons then looks up each subject and reference by that name, takes medians, and
 * divides reference time by subject time. PrintComparisons must run after RunSpecifiedBenchmarks,
 * since the figures are filled only while the benchmarks report.
 */
#include "benchmarks/comparison.h"

#include <sys/resource.h>

#include <algorithm>

#include <fmt/format.h>

namespace Bench
{
    namespace
    {
        // A function-local static is constructed on its first call, so Compare calls made while
        // other translation units initialise their statics always find the vector ready, whatever
        // the order in which those units initialise.
        std::vector<Comparison> &Comparisons()
        {
            static std::vector<Comparison> ret;
            return ret;
        }

        // The median of the repetitions: the figure least moved by a noisy neighbour on the machine.
        double Median(std::vector<double> values)
        {
            // Returns 0 for no values, so an empty list never reaches the indexing below.
            if (values.empty())
                return 0;
            std::sort(values.begin(), values.end());
            std::size_t middle = values.size() / 2;
            // Odd counts take the middle value and even counts average the two middle ones:
            // {3,1,2} sorts to 1,2,3 and gives 2, while {4,1,3,2} sorts to 1,2,3,4 and gives
            // (2+3)/2 = 2.5.
            return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
        }

        // Picks the largest unit in which the value is at least 1 and keeps three significant
        // digits: 0.00042 s gives "420 µs" and 2.5e-8 s gives "25 ns". Zero and negative values
        // fall through to ns.
        std::string Duration(double seconds)
        {
            if (seconds >= 1)
                return fmt::format("{:.3g} s", seconds);
            if (seconds >= 1e-3)
                return fmt::format("{:.3g} ms", seconds * 1e3);
            if (seconds >= 1e-6)
                return fmt::format("{:.3g} µs", seconds * 1e6);
            return fmt::format("{:.3g} ns", seconds * 1e9);
        }
    }

    // Duplicates are kept, so the same comparison registered twice prints twice.
    bool Compare(Comparison comparison)
    {
        Comparisons().push_back(std::move(comparison));
        return true;
    }

    // The counts are cumulative for the whole process, so callers take the difference between two
    // readings.
    std::int64_t PageFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return std::int64_t(usage.ru_minflt) + std::int64_t(usage.ru_majflt);
    }

    void Reporter::ReportRuns(const std::vector<Run> &runs)
    {
        // With repetitions only their median and spread are shown; the table uses every repetition.
        std::vector<Run> shown;
        for (const Run &run : runs)
        {
            // Only the "median" and "cv" aggregates go to the console. Without repetitions there
            // are no aggregates, so the raw runs are shown instead.
            if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "median" || run.aggregate_name == "cv"))
                shown.push_back(run);
        }
        ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);

        for (const Run &run : runs)
        {
            // Only per-repetition runs are recorded, because adding the aggregates as well would
            // count the same repetitions twice in the medians.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The name given to the benchmark, with its arguments but without the run's settings that Google
            // Benchmark appends (iterations, time type), so that comparisons name benchmarks as they were declared.
            std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // A linear search keeps the benchmarks in first-reported order. Each name gets exactly
            // one entry, and repetitions of that name add to it.
            auto it = std::find_if(figures.begin(), figures.end(), [&](const auto &entry) {return entry.first == name;});
            if (it == figures.end())
                it = figures.insert(figures.end(), {name, {}});
            Figures &entry = it->second;
            // A failed repetition leaves its message and adds no time. A name whose every
            // repetition failed therefore has empty `seconds` and is printed as not measured.
            if (run.error_occurred)
            {
                entry.error = run.error_message;
                continue;
            }
            // Processor time, which a busy machine's waits for a core do not stretch, unless the benchmark measures
            // real time itself (a whole process, for example).
            bool real_time = !run.run_name.time_type.empty();
            // Accumulated time divided by iterations gives seconds per iteration: 0.5 s over 250
            // iterations gives 2 ms.
            entry.seconds.push_back((real_time ? run.real_accumulated_time : run.cpu_accumulated_time) / double(run.iterations));
            // These counters already hold rates, such as the one SetBytesProcessed produces, so
            // one value per repetition is kept for a median.
            if (auto counter = run.counters.find("bytes_per_second"); counter != run.counters.end())
                entry.bytes_per_second.push_back(counter->second.value);
            if (auto counter = run.counters.find("items_per_second"); counter != run.counters.end())
                entry.items_per_second.push_back(counter->second.value);
        }
    }

    // The returned pointer points into `figures`, so it stays valid only while no entry is
    // inserted. Only ReportRuns inserts, and it has finished by the time the table is printed.
    const Reporter::Figures *Reporter::Find(const std::string &name) const
    {
        auto it = std::find_if(figures.begin(), figures.end(), [&](const auto &entry) {return entry.first == name;});
        return it == figures.end() ? nullptr : &it->second;
    }

    // Bytes are preferred over items, and items over time. A median of 5.6e8 bytes/s gives "560
    // MB/s" in decimal megabytes. Item rates of 3.2e6 and 2.5e5 give "3.2 M/s" and "250 k/s".
    std::string Reporter::Rate(const Figures &entry) const
    {
        if (!entry.bytes_per_second.empty())
            return fmt::format("{:.0f} MB/s", Median(entry.bytes_per_second) / 1e6);
        if (!entry.items_per_second.empty())
        {
            double rate = Median(entry.items_per_second);
            return rate >= 1e6 ? fmt::format("{:.3g} M/s", rate / 1e6) : fmt::format("{:.3g} k/s", rate / 1e3);
        }
        return Duration(Median(entry.seconds));
    }

    int Reporter::PrintComparisons(std::ostream &out) const
    {
        int missed = 0;
        int measured_targets = 0;
        int unmeasured = 0;
        out << "\nMedians of the interleaved repetitions, in processor time; ratio = the reference's time ÷ this project's time.\n\n"
            << "| work | this project | reference | ratio | target |\n"
            << "|---|---|---|---|---|\n";
        for (const Comparison &comparison : Comparisons())
        {
            const Figures *subject = Find(comparison.subject);
            if (!subject || subject->seconds.empty())
            {
                // Filtered out, or failed: say so only when it ran and failed.
                if (subject)
                {
                    out << fmt::format("| {} | not measured: {} | | | |\n", comparison.title, subject->error);
                    unmeasured++;
                }
                continue;
            }
            // The subject's median time is the divisor in every row that follows.
            double subject_seconds = Median(subject->seconds);
            for (std::size_t i = 0; i < comparison.references.size(); i++)
            {
                const Reference &reference = comparison.references[i];
                // A budget reference starts from its fixed seconds per iteration; a benchmark
                // reference replaces this value with its measured median.
                double reference_seconds = reference.budget_seconds;
                std::string reference_text = fmt::format("{} {}", reference.label, Duration(reference.budget_seconds));
                if (!reference.benchmark.empty())
                {
                    const Figures *figures = Find(reference.benchmark);
                    // An unmeasured reference drops only its own row; the subject's other rows
                    // still print.
                    if (!figures || figures->seconds.empty())
                        continue;
                    reference_seconds = Median(figures->seconds);
                    reference_text = fmt::format("{} {}", reference.label, Rate(*figures));
                }
                // A ratio above 1 means this project is faster: a reference at 30 ms against a
                // subject at 10 ms gives 3.00×.
                double ratio = reference_seconds / subject_seconds;
                std::string target;
                // The target is judged only against the first reference and only when that row is
                // printed. A target of 0 turns the check off.
                if (i == 0 && comparison.target > 0)
                {
                    bool met = ratio >= comparison.target;
                    measured_targets++;
                    missed += !met;
                    target = fmt::format("≥ {:.3g}×: {}", comparison.target, met ? "met" : "MISSED");
                }
                // The title and the subject's rate appear on the first row only, so that the
                // following rows read as its continuation.
                out << fmt::format("| {} | {} | {} | {:.2f}× | {} |\n", i == 0 ? comparison.title : "",
                    i == 0 ? Rate(*subject) : "", reference_text, ratio, target);
            }
        }
        // A missed target outranks the other two outcomes, and "every target met" needs at least
        // one target to have been measured.
        if (missed)
            out << fmt::format("\n{} target(s) missed.", missed);
        else if (measured_targets)
            out << "\nEvery measured target met.";
        else
            out << "\nNo target was measured.";
        if (unmeasured)
            out << fmt::format(" {} figure(s) could not be measured.", unmeasured);
        out << "\n";
        return missed;
    }
}
