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

    void ReportRuns(const std::vector<Run>& runs) override;
    void PrintTable(std::ostream& out) const;

private:
    // "W1/module/1000" -> figures.
    std::map<std::string, Figures> Kept;
};
