// The benchmark program: every figure of this project beside its references, with the ratios printed at the end.
// Google Benchmark's own flags work as usual (--benchmark_filter=json to run a part); by default each benchmark
// is repeated five times, the repetitions of all benchmarks interleaved in random order, and medians are compared.
//
// The allocator keeps the memory freed by one benchmark for the next (--default_malloc restores glibc's own policy).
// glibc returns large blocks to the system at once, on a threshold that moves with every large block freed in the
// process; on a virtual machine whose page faults are slow (about 17 µs per 4 KB page on the one these figures were
// first taken on) each figure then depends on which benchmark happened to run before it, and measures the faults.
#include <malloc.h>

#include <climits>
#include <cstring>
#include <iostream>
#include <vector>

#include "benchmarks/comparison.h"

int main(int argc, char **argv)
{
    // Defaults go before the caller's flags, which override them.
    std::vector<char *> args{argv[0]};
    bool default_malloc = false;
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.end(), {repetitions, interleaving});
    for (int i = 1; i < argc; i++)
    {
        if (std::strcmp(argv[i], "--default_malloc") == 0)
            default_malloc = true;
        else
            args.push_back(argv[i]);
    }
    if (!default_malloc)
    {
        // Every block from the heap, and the heap never trimmed.
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    Bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparisons(std::cout);
    benchmark::Shutdown();
    // Figures lost on the way out (a full disk, a closed pipe) must not read as a run that went well.
    std::cout.flush();
    if (!std::cout)
    {
        std::cerr << "Unable to write the figures.\n";
        return 1;
    }
}
