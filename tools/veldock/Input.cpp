#include "Input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace veldock {
namespace {

struct Descriptor {
    int Fd = -1;
    ~Descriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

std::string Failure(const std::string& shown, const std::string& reason) {
    return "cannot read " + shown + ": " + reason;
}

// What a file of this kind gives the console: nothing, or why it is not read. A device may
// have no end (/dev/zero) or may act when opened, so none is read.
std::string KindProblem(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "it is a directory";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "it is a device";
    return {};
}

// Reads to the end, or past the size limit; the bytes already read start the text.
bool ReadAll(int fd, const std::string& shown, std::string& text, std::string& error) {
    char chunk[65536];
    while (text.size() <= MaxInputBytes) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = Failure(shown, std::strerror(errno));
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    error = Failure(shown, std::string("larger than the limit of ") + MaxInputText);
    text.clear();
    return false;
}

// Opens the named file without waiting: a FIFO is opened at once, and refused when nothing
// writes to it (a read then gives the end at once, where with a writer it would wait).
bool OpenNamed(const std::string& path, Descriptor& file, std::string& text, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = Failure(path, std::strerror(errno));
        return false;
    }
    if (std::string problem = KindProblem(info); !problem.empty()) {
        error = Failure(path, problem);
        return false;
    }
    file.Fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0) {
        error = Failure(path, std::strerror(errno));
        return false;
    }
    if (std::string problem = KindProblem(info); !problem.empty()) {
        error = Failure(path, problem);
        return false;
    }
    // A regular file's bytes go into one buffer of its size, not copied over as it grows.
    if (S_ISREG(info.st_mode))
        text.reserve(std::min(static_cast<std::size_t>(info.st_size), MaxInputBytes + 1));
    if (S_ISFIFO(info.st_mode)) {
        char first[4096];
        const ssize_t got = ::read(file.Fd, first, sizeof first);
        if (got == 0) {
            error = Failure(path, "it is a FIFO with no writer");
            return false;
        }
        if (got > 0)
            text.assign(first, static_cast<std::size_t>(got));
    }
    ::fcntl(file.Fd, F_SETFL, ::fcntl(file.Fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

}  // namespace

bool ReadInput(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    Descriptor named;
    if (path != "-" && !OpenNamed(path, named, text, error))
        return false;
    const int fd = path == "-" ? STDIN_FILENO : named.Fd;
    if (!ReadAll(fd, path == "-" ? "standard input" : path, text, error))
        return false;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return true;
}

bool LoadInput(const std::string& path, import::ContainerRule rule, LoadedInput& input,
               std::string& error) {
    if (!ReadInput(path, input.Bytes, error))
        return false;
    if (!import::IsDiagramFileName(path)) {
        input.Scenario = std::move(input.Bytes);
        return true;
    }
    import::ImportResult result = import::ReadDiagram(input.Bytes, path);
    if (!result.Error.empty()) {
        error = "cannot import " + path + ": " + result.Error;
        return false;
    }
    input.Imported = import::WriteScenario(result.Read, rule, path);
    input.Scenario = std::move(input.Imported.Text);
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
        // Two tests, as each sees what the other can miss. equivalent recognises one existing file
        // under two names, hard links included; the canonical paths also compare names that do not
        // exist yet, so "a/../b" and "b" can match where a exists. Errors count as no match.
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
