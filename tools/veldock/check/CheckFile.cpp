/*
 * Imports one diagram file, docks its shapes by running the scenario made from it, and reports
 * where the docking disagrees with the file. The run yields a snapshot, and each difference found
 * in it carries scenario names, so these are mapped back to the file's ids and then to lines in
 * its raw bytes. When a fix is asked for, the new text is built in memory, compared with the
 * original bytes and only then put in the file's place. A step that fails leaves its message in
 * Error and ends the work there.
 */
#include "check/CheckFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "CommandSupport.h"
#include "Input.h"
#include "RunFile.h"
#include "import/FileCells.h"
#include "output/FileCause.h"
#include "output/XmlText.h"

namespace veldock {
namespace {

// The element a shape is written as: a draw.io cell (or the object wrapping it), a GraphML
// node.
bool IsShapeElement(std::string_view name) {
    // GraphML may carry a namespace prefix, so `y:node` is judged as `node`.
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name == "mxCell" || name == "object" || name == "UserObject" || name == "node";
}

// The line of the shape element whose id attribute is `id`, as written in the file.
int LineOf(const std::string& bytes, const std::string& id) {
    // The search runs over raw bytes, so the id has to be in its escaped form. The space before
    // `id` in the patterns keeps an attribute that merely ends in those letters, such as
    // `xid="7"`, from matching.
    const std::string escaped = XmlEscaped(id);
    for (const std::string& written : {" id=\"" + escaped + "\"", " id='" + escaped + "'"}) {
        for (std::size_t at = bytes.find(written); at != std::string::npos;
             at = bytes.find(written, at + 1)) {
            // The nearest `<` before the match opens the element that owns the attribute. For
            // `<edge id="n1">` the name cut out is `edge`, so the search goes on to a later
            // element with that id.
            const std::size_t open = bytes.rfind('<', at);
            if (open == std::string::npos)
                break;
            const std::size_t end = bytes.find_first_of(" \t\r\n", open);
            if (!IsShapeElement(std::string_view(bytes).substr(open + 1, end - open - 1)))
                continue;
            return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
        }
    }
    return 1;
}

// The file's id of each symbol, by view name and symbol name.
std::unordered_map<std::string, std::string> IdsByName(const LoadedInput& input) {
    // The newline keeps view and symbol name apart in the key, and CheckFile must build its lookup
    // key the same way. On a repeated key the first id stays.
    std::unordered_map<std::string, std::string> ids;
    for (std::size_t p = 0; p < input.Imported.ViewNames.size(); ++p)
        for (std::size_t s = 0; s < input.Imported.ShapeNames[p].size(); ++s)
            if (!input.Imported.ShapeNames[p][s].empty())
                ids.emplace(input.Imported.ViewNames[p] + '\n' + input.Imported.ShapeNames[p][s],
                            input.Diagram->Pages[p].Shapes[s].Id);
    return ids;
}

// Writes through a temporary file beside the original, renamed over it, so that the file is
// either the old one or the new one, never a part of it; the original's permissions are kept.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error) {
    const std::filesystem::path temporary = path + ".veldock-fix";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Without the flush, a write error still sitting in the buffer would escape the test that
        // follows.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code code;
    std::filesystem::permissions(temporary, std::filesystem::status(path, code).permissions(),
                                 code);
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot replace " + path + ": " + code.message();
        std::filesystem::remove(temporary);
        return false;
    }
    return true;
}

void Fix(const LoadedInput& input, const FileSnapshot& snapshot, CheckedFile& checked) {
    std::string text;
    if (!WriteDockingBack(input, snapshot, text, checked.Error))
        return;
    // The last gate before the disk: a non-empty fault means the file is not touched, and Error
    // says why.
    const std::string fault = import::WriteBackFault(input.Bytes, text, checked.Path);
    if (!fault.empty()) {
        checked.Error = "the docking written back would change more than docking (" + fault +
                        "); " + checked.Path + " is left as it was";
        return;
    }
    checked.Fixed = ReplaceFile(checked.Path, text, checked.Error);
}

}  // namespace

CheckedFile CheckFile(const ModuleServices& module, const std::string& path,
                      import::ContainerRule rule, bool fix) {
    CheckedFile checked;
    checked.Path = path;
    LoadedInput input;
    if (!LoadInput(path, rule, input, checked.Error))
        return checked;
    if (!input.Diagram) {
        checked.Error = DiagramInputProblem(path);
        return checked;
    }
    FileRunSettings settings;
    settings.Snapshot = true;
    const FileRun run = RunScenarioText(module, path, input.Scenario, settings);
    if (run.ExitCode != 0 || !run.Snapshot) {
        checked.Error = "cannot dock " + path + ": its scenario did not run";
        return checked;
    }
    int compared = 0;
    const auto ids = IdsByName(input);
    for (const auto& [view, symbol, difference] : ListDifferences(*run.Snapshot, compared)) {
        // A symbol without an entry goes by its scenario name instead, which is then also what
        // LineOf searches for.
        const auto id = ids.find(view->Name + '\n' + symbol->Name);
        CheckedDifference found{symbol->Name,
                                id == ids.end() ? symbol->Name : id->second,
                                symbol->Label,
                                symbol->FileParent,
                                FatherName(*view, *symbol),
                                difference.Category,
                                difference.Cause};
        found.Line = LineOf(input.Bytes, found.Id);
        checked.Differences.push_back(std::move(found));
    }
    // A file without differences is not rewritten, so Fixed stays false for it even when a fix was
    // asked for.
    if (fix && !checked.Differences.empty())
        Fix(input, *run.Snapshot, checked);
    return checked;
}

}  // namespace veldock
