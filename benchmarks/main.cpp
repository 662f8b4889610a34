// The benchmark program: every figure of this project beside its references, with the ratios printed at the end.
// Google Benchmark's own flags work as usual (--benchmark_filter=json to run a part); by default each benchmark
// is repeated five times, the repetitions of all benchmarks interleaved in random order, and medians are compared.
#include <iostream>
#include <string_view>
#include <vector>

#include "benchmarks/comparison.h"

int main(int argc, char **argv)
{
    // Defaults go before the caller's flags, which override them.
    std::vector<char *> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.end(), {repetitions, interleaving});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    Bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparisons(std::cout);
    benchmark::Shutdown();
}
