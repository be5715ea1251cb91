// The benchmarks' entry. Unless the command line says otherwise, every benchmark runs five
// times, in random order with all the others, so that the platform's steps and their
// yardsticks share the machine's busy spells alike; the console then shows the statistics of
// the five (bench/report.sh adds each one's range).
#include <benchmark/benchmark.h>

#include <vector>

int main(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    // Ahead of the caller's own flags, which are read later and so win.
    std::vector<char*> args{argv[0], repetitions, interleaving, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
