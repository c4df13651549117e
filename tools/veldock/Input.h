// What the console reads and where it writes: input files (or standard input) read whole
// with a size limit, diagram files imported into scenarios, and output paths checked before
// anything is written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/Diagram.h"
#include "import/Scenario.h"
#include "output/Snapshot.h"

namespace veldock {

// The largest input file the console reads; beyond it the file is refused, not read on.
constexpr std::size_t MaxInputBytes = 256u << 20;
constexpr const char* MaxInputText = "256 MiB";

// Reads a file whole, or standard input for "-". False with the reason otherwise: "cannot
// read F: it is a directory", "...: it is a device", "...: it is a FIFO with no writer",
// "...: larger than the limit of 256 MiB", or the system's ("...: No such file or
// directory"). A FIFO with a writer (a shell's `<(...)`) is read to its end. A UTF-8
// byte-order mark at the start is dropped.
bool ReadInput(const std::string& path, std::string& text, std::string& error);

// A scenario from a file: a diagram file is imported first, anything else is the text. The
// text is held once: a scenario file's bytes are its Scenario, and an import's text moves to
// Scenario (Imported keeps the names it gave).
struct LoadedInput {
    std::string Scenario;
    std::optional<import::Diagram> Diagram;  // set for a diagram file
    import::ImportedScenario Imported;
    std::string Bytes;  // a diagram file as read; empty for a scenario file
};
bool LoadInput(const std::string& path, import::ContainerRule rule, LoadedInput& input,
               std::string& error);

// Adds the shapes the import took as parts of others to the snapshot of the file's run.
void AddImportedParts(FileSnapshot& snapshot, const LoadedInput& input);

// Empty when the file name says a diagram file; otherwise the message that it does not.
std::string DiagramInputProblem(const std::string& path);

// Writes the text to the file; false with the reason.
bool WriteOutput(const std::string& path, const std::string& text, std::string& error);

// Empty when an output may go to `path`; otherwise why not: an empty name, or a name that
// is one of the inputs (which the output would overwrite).
std::string OutputPathProblem(const std::string& option, const std::string& path,
                              const std::vector<std::string>& inputs);

}  // namespace veldock
