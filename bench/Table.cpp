#include "bench/Table.h"

#include <cstdio>
#include <thread>

namespace {

constexpr int Sizes[] = {1000, 10000, 100000};

struct Row {
    const char* Workload;
    const char* Module;     // its benchmark prefix
    const char* Reference;  // the references' prefix
    const char* Title;
};

constexpr Row Rows[] = {
    {"1", "W1/module", "W1", "whole view, nested"},
    {"1m", "W1mixed/module", "W1mixed", "whole view, mixed kinds"},
    {"2", "W2/module", "W2", "whole view, flat"},
    {"3", "W3false/module", "W3", "end of move, no update"},
    {"3", "W3true/module", "W3", "end of move, update"},
    {"4", "W4/module", "W4", "update of the view"},
    {"5", "W5/module", "W5", "undo + redo of a deletion"},
};

std::string Key(const char* prefix, const char* variant, int size) {
    char key[96];
    std::snprintf(key, sizeof key, "%s%s/%d", prefix, variant, size);
    return key;
}

std::string Cell(double value, const char* format) {
    if (value != value)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void VELBenchTableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0)
            continue;
        Figures& figures = Kept[run.run_name.function_name];
        figures.Seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const auto& [name, counter] : run.counters)
            figures.Counters[name] = counter.value;
    }
}

void VELBenchTableReporter::PrintTable(std::ostream& out) const {
    const double nan = 0.0 / 0.0;
    const auto find = [&](const std::string& key) -> const Figures* {
        const auto found = Kept.find(key);
        return found == Kept.end() ? nullptr : &found->second;
    };
    const auto counter = [&](const Figures* figures, const char* name) {
        if (!figures)
            return nan;
        const auto found = figures->Counters.find(name);
        return found == figures->Counters.end() ? nan : found->second;
    };
    out << "\nDocking module against the references, same run ("
        << std::thread::hardware_concurrency() << " cores seen)\n";
    char line[512];
    std::snprintf(line, sizeof line, "%-2s %-27s %7s %10s %9s %9s %7s %8s %8s %8s %9s %8s\n", "W",
                  "workload", "symbols", "us/symbol", "naive/mod", "mod/rtree", "growth",
                  "rt B/sym", "heap B/s", "objs/sym", "allocs/mv", "ns/offer");
    out << line;
    for (const Row& row : Rows) {
        for (const int size : Sizes) {
            const Figures* module = find(Key(row.Module, "", size));
            if (!module)
                continue;
            const Figures* naive = find(Key(row.Reference, "/naive", size));
            const Figures* rtree = find(Key(row.Reference, "/rtree", size));
            const double symbols = counter(module, "symbols");
            const Figures* smaller = size == 100000 ? find(Key(row.Module, "", 10000)) : nullptr;
            const double growth = smaller ? module->Seconds / smaller->Seconds : nan;
            const double offers = counter(module, "offers");
            std::snprintf(line, sizeof line,
                          "%-2s %-27s %7d %10s %9s %9s %7s %8s %8s %8s %9s %8s\n", row.Workload,
                          row.Title, static_cast<int>(symbols),
                          Cell(module->Seconds * 1e6 / symbols, "%.3f").c_str(),
                          Cell(naive ? naive->Seconds / module->Seconds : nan, "%.1f").c_str(),
                          Cell(rtree ? module->Seconds / rtree->Seconds : nan, "%.2f").c_str(),
                          Cell(growth, "%.1f").c_str(),
                          Cell(counter(module, "runtime_bytes"), "%.0f").c_str(),
                          Cell(counter(module, "heap_bytes"), "%.0f").c_str(),
                          Cell(counter(module, "runtime_objects"), "%.2f").c_str(),
                          Cell(counter(module, "allocs_per_moved"), "%.2f").c_str(),
                          Cell(offers > 0 ? module->Seconds * 1e9 / offers : nan, "%.1f").c_str());
            out << line;
        }
    }
    const Figures* offer = find("Offer/refused/0");
    const Figures* cast = find("Cast/answered/0");
    if (offer)
        out << "one refused offer: " << Cell(offer->Seconds * 1e9, "%.1f") << " ns, "
            << Cell(counter(offer, "allocs_per_call"), "%.3f") << " allocations\n";
    if (cast)
        out << "a cast answered before: " << Cell(cast->Seconds * 1e9, "%.1f") << " ns, "
            << Cell(counter(cast, "allocs_per_call"), "%.3f") << " allocations\n";
}
