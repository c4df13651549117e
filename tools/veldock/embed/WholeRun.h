// A whole scenario as `veldock run FILE --json --tree` runs it, for the embedding packages:
// parsed whole, run in a fresh host, checked for runtime objects left alive; and the scenario
// of a diagram file as `veldock import` writes it.
#pragma once

#include <string>
#include <string_view>

#include "embed/Failure.h"
#include "output/Snapshot.h"
#include "run/ModuleServices.h"

namespace veldock {

struct WholeRun {
    int Expectations = 0;
    int Failures = 0;
    int Errors = 0;
    std::string Diagnostics;
    FileSnapshot Snapshot;
    std::string Json;  // as --json writes it
    std::string Tree;  // as --tree prints it
};

// One snapshot as --json writes it and as --tree prints it.
std::string SnapshotJson(const FileSnapshot& snapshot);
std::string SnapshotTree(const FileSnapshot& snapshot);

// A leading UTF-8 byte-order mark is dropped, as the console drops it from a file. Throws
// EmbedFailure with the console's message on a syntax error.
WholeRun RunScenarioText(const ModuleServices& module, const std::string& text,
                         const std::string& name);

// A diagram file's bytes (named name, whose ending says the format) as the scenario that
// `veldock import --containers=containers` writes. Throws EmbedFailure when the rule is unknown
// or the diagram cannot be read.
std::string ScenarioOfDiagram(std::string_view bytes, const std::string& name,
                              const std::string& containers);

}  // namespace veldock
