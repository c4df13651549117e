// `veldock check` for one diagram file: imported, docked, and every shape whose docking father
// is not its parent in the file listed with the cause and the line of its cell; with `fix`,
// the docking written back over the file. CheckCommand runs it for each file found.
//
//   CheckedFile checked = CheckFile(module, "a.drawio", import::ContainerRule::Nested, false);
//   if (!checked.Error.empty()) report(checked.Error);
#pragma once

#include <string>
#include <vector>

#include "import/Scenario.h"
#include "run/ModuleServices.h"

namespace veldock {

struct CheckedDifference {
    std::string Symbol;  // the scenario's name
    std::string Id;      // the file's id
    std::string Label;
    std::string FileParent;
    std::string Father;
    std::string Category;
    std::string Cause;
    int Line = 1;  // of the shape's cell or node in the file; 1 when it cannot be found
};

struct CheckedFile {
    std::string Path;
    std::string Error;  // set when the file could not be read, run or (with fix) written
    std::vector<CheckedDifference> Differences;
    bool Fixed = false;  // the docking was written over the file
};

CheckedFile CheckFile(const ModuleServices& module, const std::string& path,
                      import::ContainerRule rule, bool fix);

}  // namespace veldock
