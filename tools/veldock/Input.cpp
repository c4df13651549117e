#include "Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace veldock {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadInput(const std::string& path, std::string& text, std::string& error) {
    const std::string shown = path == "-" ? "standard input" : path;
    std::error_code code;
    if (path != "-" && std::filesystem::is_directory(path, code)) {
        error = "cannot read " + shown + ": it is a directory";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> owned;
    std::FILE* file = stdin;
    if (path != "-") {
        owned.reset(std::fopen(path.c_str(), "rb"));
        if (!owned) {
            error = "cannot read " + shown + ": " + std::strerror(errno);
            return false;
        }
        file = owned.get();
    }
    text.clear();
    char chunk[65536];
    while (true) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        text.append(chunk, got);
        if (text.size() > MaxInputBytes) {
            error = "cannot read " + shown + ": larger than the limit of " + MaxInputText;
            text.clear();
            return false;
        }
        if (got < sizeof chunk)
            break;
    }
    if (std::ferror(file)) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
        return false;
    }
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return true;
}

bool LoadInput(const std::string& path, import::ContainerRule rule, LoadedInput& input,
               std::string& error) {
    if (!ReadInput(path, input.Bytes, error))
        return false;
    if (!import::IsDiagramFileName(path)) {
        input.Scenario = input.Bytes;
        return true;
    }
    import::ImportResult result = import::ReadDiagram(input.Bytes, path);
    if (!result.Error.empty()) {
        error = "cannot import " + path + ": " + result.Error;
        return false;
    }
    input.Imported = import::WriteScenario(result.Read, rule, path);
    input.Scenario = input.Imported.Text;
    input.Diagram = std::move(result.Read);
    return true;
}

std::string DiagramInputProblem(const std::string& path) {
    if (import::IsDiagramFileName(path))
        return {};
    return path + " is not a diagram file (.drawio, .drawio.svg, .xml or .graphml)";
}

bool WriteOutput(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.flush();
    if (!out)
        error = "cannot write " + path;
    return static_cast<bool>(out);
}

std::string OutputPathProblem(const std::string& option, const std::string& path,
                              const std::vector<std::string>& inputs) {
    if (path.empty())
        return option + " needs a file name, got an empty one";
    for (const auto& input : inputs) {
        if (input == "-")
            continue;
        std::error_code code;
        const bool same = std::filesystem::equivalent(path, input, code);
        std::error_code outCode, inCode;
        const auto out = std::filesystem::weakly_canonical(path, outCode);
        const auto in = std::filesystem::weakly_canonical(input, inCode);
        if (same || (!outCode && !inCode && out == in))
            return option + " " + path + " names an input file; it would be overwritten";
    }
    return {};
}

void AddImportedParts(FileSnapshot& snapshot, const LoadedInput& input) {
    for (const auto& part : input.Imported.Parts)
        snapshot.Parts.push_back({part.Id, part.Label, part.Owner});
}

}  // namespace veldock
