// `veldock check FILE|DIR...`: a lint for the diagram files of a repository. Folders are
// walked for diagram files; each file is checked on its own (in child processes with -j), and
// the results are written in the order the files were found.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandSupport.h"
#include "Commands.h"
#include "check/CheckFile.h"
#include "import/Diagram.h"

namespace veldock {
namespace {

enum class CheckFormat { Text, Json, Github };

struct CheckArguments {
    std::vector<std::string> Paths;
    CheckFormat Format = CheckFormat::Text;
    bool Fix = false;
    int Jobs = 1;
    import::ContainerRule Rule = import::ContainerRule::Nested;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A .xml found in a folder is a diagram when its first bytes hold a draw.io or GraphML root.
bool HoldsDiagram(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("<mxfile") != std::string::npos ||
           head.find("<mxGraphModel") != std::string::npos ||
           head.find("<graphml") != std::string::npos;
}

bool IsDiagramInFolder(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (EndsWith(name, ".drawio") || EndsWith(name, ".drawio.svg") || EndsWith(name, ".graphml"))
        return true;
    return EndsWith(name, ".xml") && HoldsDiagram(path);
}

// The files to check: each FILE as given, each DIR walked (hidden folders skipped), sorted. A
// .xml named on the command line that holds no diagram is skipped with a note, so that a hook
// given every changed .xml of a repository checks only the diagrams among them.
std::vector<std::string> FilesToCheck(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const auto& path : paths) {
        std::error_code code;
        if (EndsWith(path, ".xml") && std::filesystem::is_regular_file(path, code) &&
            !HoldsDiagram(path)) {
            std::cerr << "veldock check: " << path << " holds no diagram, skipped\n";
            continue;
        }
        if (!std::filesystem::is_directory(path, code)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        const auto options = std::filesystem::directory_options::skip_permission_denied;
        for (auto it = std::filesystem::recursive_directory_iterator(path, options, code);
             it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
            const std::string name = it->path().filename().string();
            if (it->is_directory(code) && name.size() > 1 && name[0] == '.') {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(code) && IsDiagramInFolder(it->path()))
                found.push_back(it->path().string());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// GitHub's workflow commands end at a line break and take % as an escape.
std::string GithubEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '%')
            out += "%25";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string Sentence(const CheckedDifference& difference) {
    std::string text = difference.Symbol;
    if (!difference.Label.empty())
        text += " \"" + difference.Label + "\"";
    return text + ": file parent " + difference.FileParent + ", docked in " + difference.Father +
           ": " + difference.Cause;
}

std::string Text(const CheckedFile& file, CheckFormat format) {
    std::string out;
    if (!file.Error.empty()) {
        if (format == CheckFormat::Github)
            return "::error file=" + GithubEscaped(file.Path) + "::" + GithubEscaped(file.Error) +
                   "\n";
        return "veldock check: " + file.Error + "\n";
    }
    for (const auto& difference : file.Differences) {
        const std::string line = std::to_string(difference.Line);
        if (format == CheckFormat::Github)
            out += "::warning file=" + GithubEscaped(file.Path) + ",line=" + line +
                   "::" + GithubEscaped(Sentence(difference)) + "\n";
        else
            out += file.Path + ":" + line + ": " + Sentence(difference) + "\n";
    }
    if (file.Fixed)
        out += file.Path + ": docking written back\n";
    return out;
}

nlohmann::json Json(const CheckedFile& file) {
    nlohmann::json differences = nlohmann::json::array();
    for (const auto& d : file.Differences)
        differences.push_back({{"symbol", d.Symbol},
                               {"id", d.Id},
                               {"label", d.Label},
                               {"line", d.Line},
                               {"fileParent", d.FileParent},
                               {"father", d.Father},
                               {"category", d.Category},
                               {"cause", d.Cause}});
    return {{"file", file.Path},
            {"error", file.Error.empty() ? nlohmann::json() : nlohmann::json(file.Error)},
            {"fixed", file.Fixed},
            {"differences", differences}};
}

// What a file's check gives the command: its exit code and its part of the output.
struct Outcome {
    int Code = 0;
    std::string Output;
};

Outcome Written(const CheckedFile& file, const CheckArguments& args) {
    Outcome outcome;
    outcome.Code = !file.Error.empty() ? 2 : file.Differences.empty() ? 0 : 1;
    outcome.Output = args.Format == CheckFormat::Json ? Json(file).dump() : Text(file, args.Format);
    return outcome;
}

Outcome Check(const ModuleServices& module, const std::string& path, const CheckArguments& args) {
    return Written(CheckFile(module, path, args.Rule, args.Fix), args);
}

struct Child {
    pid_t Id = -1;
    int Pipe = -1;  // the read end of what it writes
    std::size_t File = 0;
};

// Checks the file in a child process that writes its output into a pipe and exits with its
// code; nothing when no child can be started.
std::optional<Child> StartChild(const ModuleServices& module, const std::vector<std::string>& files,
                                std::size_t file, const CheckArguments& args) {
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    std::cout.flush();
    const pid_t id = fork();
    if (id == 0) {
        close(ends[0]);
        const Outcome outcome = Check(module, files[file], args);
        const char* data = outcome.Output.data();
        for (std::size_t left = outcome.Output.size(); left > 0;) {
            const ssize_t put = write(ends[1], data, left);
            if (put <= 0)
                break;
            data += put;
            left -= static_cast<std::size_t>(put);
        }
        _exit(outcome.Code);
    }
    close(ends[1]);
    if (id < 0) {
        close(ends[0]);
        return std::nullopt;
    }
    return Child{id, ends[0], file};
}

// Reads the child's output to its end, then waits for it: read first, so that a child whose
// output fills the pipe is never waited for while it waits to write.
Outcome FinishChild(const Child& child, const std::vector<std::string>& files,
                    const CheckArguments& args) {
    Outcome outcome;
    char buffer[65536];
    for (ssize_t got; (got = read(child.Pipe, buffer, sizeof buffer)) > 0;)
        outcome.Output.append(buffer, static_cast<std::size_t>(got));
    close(child.Pipe);
    int status = 0;
    waitpid(child.Id, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) <= 2) {
        outcome.Code = WEXITSTATUS(status);
        return outcome;
    }
    const std::string& path = files[child.File];
    return Written({path, "checking " + path + " stopped abnormally", {}, false}, args);
}

// Each file in a child process of its own, at most `jobs` at a time: a run owns the host's
// process-wide state (the allocator and its live-object count), so runs do not share one.
std::vector<Outcome> CheckInChildren(const ModuleServices& module,
                                     const std::vector<std::string>& files,
                                     const CheckArguments& args) {
    std::vector<Outcome> outcomes(files.size());
    std::deque<Child> running;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (static_cast<int>(running.size()) >= args.Jobs) {
            outcomes[running.front().File] = FinishChild(running.front(), files, args);
            running.pop_front();
        }
        if (const auto child = StartChild(module, files, i, args))
            running.push_back(*child);
        else
            outcomes[i] = Check(module, files[i], args);
    }
    for (const Child& child : running)
        outcomes[child.File] = FinishChild(child, files, args);
    return outcomes;
}

int RunCheck(const CheckArguments& args) {
    const std::vector<std::string> files = FilesToCheck(args.Paths);
    const ModuleServices* module = LoadModule(std::cerr);
    if (!module)
        return 2;
    std::vector<Outcome> outcomes;
    if (args.Jobs > 1) {
        outcomes = CheckInChildren(*module, files, args);
    } else {
        for (const auto& file : files)
            outcomes.push_back(Check(*module, file, args));
    }
    int code = 0;
    if (args.Format == CheckFormat::Json)
        std::cout << "{\"files\":[";
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        code = std::max(code, outcomes[i].Code);
        if (args.Format == CheckFormat::Json)
            std::cout << (i ? ",\n" : "\n") << outcomes[i].Output;
        else
            (outcomes[i].Code == 2 && args.Format == CheckFormat::Text ? std::cerr : std::cout)
                << outcomes[i].Output;
    }
    if (args.Format == CheckFormat::Json)
        std::cout << "\n]}\n";
    return std::cout ? code : 2;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<CheckArguments>();
    CLI::App* command = app.add_subcommand(
        "check",
        "Check diagram files (folders are walked for .drawio, .drawio.svg, .graphml and .xml "
        "holding a diagram): list every shape whose docking father is not its parent in the "
        "file, with the cause. Exit 0 when there is none, 1 when there is one, 2 when a file "
        "cannot be read.");
    command->add_option("paths", args->Paths, "diagram files and folders")
        ->required()
        ->type_name("FILE|DIR");
    const std::map<std::string, CheckFormat> formats{
        {"text", CheckFormat::Text}, {"json", CheckFormat::Json}, {"github", CheckFormat::Github}};
    command->add_option("--format", args->Format, "text, json or github (workflow annotations)")
        ->transform(CLI::CheckedTransformer(formats).description(""))
        ->type_name("FORMAT")
        ->default_str("text");
    command->add_flag("--fix", args->Fix,
                      "write the docking back into each file that differs, in its own format");
    command->add_option("-j,--jobs", args->Jobs, "check N files at a time")
        ->type_name("N")
        ->check(CLI::PositiveNumber)
        ->default_str("1");
    AddContainerRuleOption(*command, args->Rule);
    command->callback([args, &exitCode] { exitCode = RunCheck(*args); });
}

}  // namespace veldock
