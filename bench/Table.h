// The figures of a benchmark run as one table: a reporter that keeps every run while the console
// reporter prints it, and the table printed from what it kept.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <ostream>
#include <string>

class VELBenchTableReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double Seconds = 0.0;  // real time per iteration
        std::map<std::string, double> Counters;
    };

    explicit VELBenchTableReporter(bool color)
        : benchmark::ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // One row per workload, walk and size; tab-separated values under a header row when
    // tabSeparated is true.
    void PrintTable(std::ostream& out, bool tabSeparated) const;

private:
    // "W1/module/indexed/1000", "W1/rtree/1000" -> figures.
    std::map<std::string, Figures> Kept;
};
