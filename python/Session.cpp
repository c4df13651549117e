#include "Session.h"

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

#include "platform/runtime/ModuleLoader.h"
#include "script/Parser.h"

namespace veldock::python {
namespace {

bool SessionOpen = false;

// lib/python3/dist-packages/veldock/_veldock*.so lies three levels below the module's lib/.
std::string ModuleBesidePackage() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleBesidePackage), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    path.erase(path.find_last_of('/') + 1);
    path += "../../../libVELSchematicDocking.so";
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

}  // namespace

const ModuleServices& LoadModule(const std::string& path) {
    std::string chosen = path;
    if (chosen.empty() && !std::getenv("VEL_DOCKING_MODULE"))
        chosen = ModuleBesidePackage();
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error, chosen);
    if (!module)
        throw Failure{error};
    return *module;
}

Session::Session(std::string name) : Name(std::move(name)) {
    const ModuleServices& module = LoadModule();
    if (SessionOpen)
        throw Failure{"another session is open: close it first (one event publisher per process)"};
    RunSettings settings;
    settings.Diagnostics = &Diagnostics;
    Run = std::make_unique<Executor>(module, Name, settings);
    SessionOpen = true;
}

Session::~Session() {
    Close();
}

void Session::Close() {
    if (!Run)
        return;
    Run.reset();
    SessionOpen = false;
}

Executor& Session::Require() {
    if (!Run)
        throw Failure{Name + ": the session is closed"};
    return *Run;
}

void Session::Execute(const std::string& text) {
    Executor& executor = Require();
    std::string candidate = Text;
    if (!candidate.empty() && candidate.back() != '\n')
        candidate += '\n';
    candidate += text;
    ParseResult parsed = ParseScript(candidate);
    if (parsed.Error)
        throw Failure{FormatSyntaxError(Name, *parsed.Error)};
    Text = std::move(candidate);

    Script fresh;
    fresh.Statements.assign(parsed.Program.Statements.begin() +
                                static_cast<std::ptrdiff_t>(Executed),
                            parsed.Program.Statements.end());
    Executed = parsed.Program.Statements.size();
    Program = std::move(parsed.Program);
    Diagnostics.str({});
    const int before = executor.FailedCount() + executor.ErrorCount();
    executor.Run(fresh);
    if (executor.FailedCount() + executor.ErrorCount() == before)
        return;
    std::string message = Diagnostics.str();
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    throw Failure{message};
}

FileSnapshot Session::Snapshot() {
    FileSnapshot snapshot = Require().Snapshot();
    // Labels and file parents come from the statements, as in the console's outputs.
    AddFileAttributes(snapshot, Program);
    return snapshot;
}

}  // namespace veldock::python
