#pragma once
// Benchmarks report ratios against a baseline measured in the same run: this
// reporter remembers each benchmark's time per iteration so main can print them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                nanosPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime() *
                    (run.time_unit == benchmark::kMicrosecond ? 1e3
                     : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
    // Nanoseconds per iteration of `name`, or a negative number when it did not run.
    double Nanos(const std::string& name) const {
        auto it = nanosPerIteration.find(name);
        return it == nanosPerIteration.end() ? -1 : it->second;
    }
    std::map<std::string, double> nanosPerIteration;
};

// Runs the benchmarks of this binary and hands the reporter to `summarise`.
template <class Summary>
int RunWithSummary(int argc, char** argv, Summary summarise) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    summarise(reporter);
    benchmark::Shutdown();
    return 0;
}
