// One scenario text run in a fresh world, as `run` and `dock` do it: parsed, checked for
// warnings, executed, its snapshot taken, and its runtime objects counted afterwards.
#pragma once

#include <optional>
#include <string>

#include "output/Snapshot.h"
#include "run/ModuleServices.h"
#include "run/Progress.h"

namespace veldock {

struct FileRunSettings {
    bool Events = false;    // print every event as published
    bool Snapshot = false;  // take the snapshot at the end
    bool Strict = false;    // a warning stops the file like a syntax error
    Progress* Reporter = nullptr;
};

struct FileRun {
    int ExitCode = 0;  // 0, 1 (a failure or a statement that could not run), 2 (syntax)
    int Expectations = 0;
    int Failures = 0;
    int Errors = 0;
    std::optional<FileSnapshot> Snapshot;
};

// Diagnostics go to the error stream, events to the output stream. The text is let go once
// parsed, before anything runs.
FileRun RunScenarioText(const ModuleServices& module, const std::string& name, std::string text,
                        const FileRunSettings& settings);

}  // namespace veldock
