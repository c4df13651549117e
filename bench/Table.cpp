/*
 * Keeps the figures of finished runs by benchmark name and sets the module beside its references
 * in one table. While the benchmarks run, ReportRuns prints as usual and stores time and counters
 * in Kept; PrintTable, called after them, rebuilds the names with Key and looks them up. The two
 * sides meet only in those names, so a prefix, walk or size must be spelled as in
 * bench/Workloads.cpp. A row needs its module run; a figure missing elsewhere travels as NaN and
 * ends as a dash.
 */
#include "bench/Table.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000, 100000};

struct Row {
    const char* Workload;
    const char* Module;     // its benchmark prefix
    const char* Reference;  // the references' prefix
    const char* Title;
};

// The three rows of workload 3 share the W3 references: each sets another EndMove variant against
// the same naive and R-tree runs.
constexpr Row Rows[] = {
    {"1", "W1/module", "W1", "whole view, nested"},
    {"1m", "W1mixed/module", "W1mixed", "whole view, mixed kinds"},
    {"2", "W2/module", "W2", "whole view, flat"},
    {"3", "W3false/module", "W3", "end of move, no update"},
    {"3", "W3true/module", "W3", "end of move, update"},
    {"3", "W3edit/module", "W3", "end of move in an edit"},
    {"4", "W4/module", "W4", "update of the view"},
    {"5", "W5/module", "W5", "undo + redo of a deletion"},
};

// The variant brings its own leading slash: "W1/module", "/strict" and 1000 give
// "W1/module/strict/1000".
std::string Key(const char* prefix, const char* variant, int size) {
    char key[96];
    std::snprintf(key, sizeof key, "%s%s/%d", prefix, variant, size);
    return key;
}

std::string Cell(double value, const char* format) {
    // NaN alone differs from itself, which marks a figure that was not measured.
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
        // function_name leaves out what the library appends for fixed iterations and real time, so
        // the key is the name as registered. A later run of the same name replaces the figures.
        Figures& figures = Kept[run.run_name.function_name];
        // The accumulated time covers all iterations of the run, in seconds.
        figures.Seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const auto& [name, counter] : run.counters)
            figures.Counters[name] = counter.value;
    }
}

void VELBenchTableReporter::PrintTable(std::ostream& out, bool tabSeparated) const {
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
    const std::vector<std::string> header = {
        "W",         "walk",       "workload",  "diagram",  "symbols",  "us/symbol",
        "naive/mod", "mod/rtree",  "mod/floor", "growth",   "B/sym",    "objs/sym",
        "allocs/mv", "offers/sym", "ns/offer",  "naive us", "rtree us", "floor us"};
    const auto print = [&](const std::vector<std::string>& cells) {
        if (tabSeparated) {
            for (std::size_t i = 0; i < cells.size(); ++i)
                out << (i ? "\t" : "") << cells[i];
            out << "\n";
            return;
        }
        // Column widths: the first three left-aligned, the figures right-aligned.
        constexpr int Widths[] = {-2, -7, -26, 7, 7, 10, 9, 9, 9, 7, 6, 8, 9, 10, 8, 9, 9, 9};
        // Header, Widths and the cells of each row go by position: a new column must be added to
        // all three, with this number raised, or the loop would read past Widths.
        static_assert(std::size(Widths) == 18);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            char cell[64];
            std::snprintf(cell, sizeof cell, "%s%*s", i ? " " : "", Widths[i], cells[i].c_str());
            out << cell;
        }
        out << "\n";
    };
    if (!tabSeparated)
        out << "\nDocking module against the references, same run ("
            << std::thread::hardware_concurrency() << " cores seen)\n";
    print(header);
    for (const Row& row : Rows) {
        for (const char* walk : {"strict", "indexed"}) {
            const std::string variant = std::string("/") + walk;
            for (const int size : Sizes) {
                const Figures* module = find(Key(row.Module, variant.c_str(), size));
                if (!module)
                    continue;
                const Figures* naive = find(Key(row.Reference, "/naive", size));
                const Figures* rtree = find(Key(row.Reference, "/rtree", size));
                const Figures* floor = find(Key(row.Reference, "/floor", size));
                const double symbols = counter(module, "symbols");
                // Growth is given on the 100000 row alone: 0.50 s there against 0.04 s at 10000
                // gives 12.5, where cost in step with size would give 10.
                const Figures* smaller =
                    size == 100000 ? find(Key(row.Module, variant.c_str(), 10000)) : nullptr;
                const double growth = smaller ? module->Seconds / smaller->Seconds : nan;
                const double offers = counter(module, "offers");
                // naive/mod is above 1 when the module is faster, mod/rtree and mod/floor when it
                // is slower. For 0.020 s, 10000 symbols and 50000 offers the cells read 2.000
                // us/symbol, 5.0 offers/sym and 400.0 ns/offer. The test offers > 0 is false for
                // NaN as well, so workloads without an offer count show dashes.
                print({row.Workload, walk, row.Title, std::to_string(size),
                       std::to_string(static_cast<int>(symbols)),
                       Cell(module->Seconds * 1e6 / symbols, "%.3f"),
                       Cell(naive ? naive->Seconds / module->Seconds : nan, "%.1f"),
                       Cell(rtree ? module->Seconds / rtree->Seconds : nan, "%.2f"),
                       Cell(floor ? module->Seconds / floor->Seconds : nan, "%.2f"),
                       Cell(growth, "%.1f"), Cell(counter(module, "spent_bytes"), "%.0f"),
                       Cell(counter(module, "runtime_objects"), "%.2f"),
                       Cell(counter(module, "allocs_per_moved"), "%.2f"),
                       Cell(offers > 0 ? offers / symbols : nan, "%.1f"),
                       Cell(offers > 0 ? module->Seconds * 1e9 / offers : nan, "%.1f"),
                       Cell(naive ? naive->Seconds * 1e6 / symbols : nan, "%.3f"),
                       Cell(rtree ? rtree->Seconds * 1e6 / symbols : nan, "%.3f"),
                       Cell(floor ? floor->Seconds * 1e6 / symbols : nan, "%.3f")});
            }
        }
    }
    if (tabSeparated)
        return;
    const Figures* offer = find("Offer/refused/0");
    const Figures* cast = find("Cast/answered/0");
    if (offer)
        out << "one refused offer: " << Cell(offer->Seconds * 1e9, "%.1f") << " ns, "
            << Cell(counter(offer, "allocs_per_call"), "%.3f") << " allocations\n";
    if (cast)
        out << "a cast answered before: " << Cell(cast->Seconds * 1e9, "%.1f") << " ns, "
            << Cell(counter(cast, "allocs_per_call"), "%.3f") << " allocations\n";
}
