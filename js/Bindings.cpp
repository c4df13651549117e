// The C++ core of the JavaScript package veldock: the linked module, scenario sessions, whole
// scenario runs and diagram imports, with the console's executor and writers. veldock.mjs
// gives it its JavaScript face.
//
#include <emscripten/bind.h>
#include <memory>
#include <string>

#include "Answer.h"
#include "embed/ScenarioSession.h"
#include "embed/WholeRun.h"
#include "platform/runtime/Allocator.h"

using emscripten::val;
using namespace veldock;
using veldock::js::Answer;
using veldock::js::Module;

namespace {

val Load() {
    // Module() throws when loading fails, so it is called inside the lambda, where Answer turns
    // the exception into {error}.
    return Answer([] {
        const ModuleServices& module = Module();
        val out = val::object();
        out.set("path", module.Path);
        out.set("entries", module.RegisteredEntries);
        return out;
    });
}

val RunText(const std::string& text, const std::string& name) {
    return Answer([&] {
        // Failed expectations and scenario errors are part of the value; {error} is left for an
        // EmbedFailure, such as a module that does not load.
        const WholeRun run = RunScenarioText(Module(), text, name);
        val out = val::object();
        out.set("expectations", run.Expectations);
        out.set("failures", run.Failures);
        out.set("errors", run.Errors);
        out.set("diagnostics", run.Diagnostics);
        out.set("json", run.Json);
        out.set("tree", run.Tree);
        return out;
    });
}

val ImportDiagram(const std::string& bytes, const std::string& name,
                  const std::string& containers) {
    return Answer([&] { return ScenarioOfDiagram(bytes, name, containers); });
}

// A session as JavaScript holds it: made empty, opened by a call that can fail.
class JsSession {
public:
    val Open(const std::string& name) {
        return Answer([&] {
            // The new session is fully built before the pointer changes hands, so a failed open
            // leaves an earlier session in place and a successful one destroys it.
            Session = std::make_unique<ScenarioSession>(Module(), name);
            // There is nothing to report but success, and true gives the answer a value to carry.
            return true;
        });
    }
    val Execute(const std::string& text) {
        return Answer([&] {
            Require().Execute(text);
            return true;
        });
    }
    // Harmless on a session never opened. Later calls that need a session answer {error} until
    // open is called again.
    void Close() { Session.reset(); }
    // Gives a plain boolean, not an answer object, and is false before open and after close as
    // well as when the session itself reports that it is not open.
    bool IsOpen() const { return Session && Session->IsOpen(); }
    val Transcript() {
        return Answer([&] { return Require().Transcript(); });
    }
    val Json() {
        // Takes a new snapshot at each call, so the text shows the session as it stands now.
        return Answer([&] { return SnapshotJson(Require().Snapshot()); });
    }
    val Tree() {
        return Answer([&] { return SnapshotTree(Require().Snapshot()); });
    }

private:
    // Call this only inside an Answer lambda, since its exception must be caught before it reaches
    // JavaScript.
    ScenarioSession& Require() {
        if (!Session)
            throw EmbedFailure{"the session is closed"};
        return *Session;
    }

    std::unique_ptr<ScenarioSession> Session;
};

}  // namespace

EMSCRIPTEN_BINDINGS(veldock) {
    emscripten::function("load", &Load);
    emscripten::function("runText", &RunText);
    emscripten::function("importDiagram", &ImportDiagram);
    // A double reaches JavaScript as an ordinary number, exact for counts up to 2^53. The plus
    // sign turns the lambda into the function pointer that the binding takes.
    emscripten::function(
        "liveObjects", +[] { return static_cast<double>(VELAllocator::LiveObjects()); });
    emscripten::class_<JsSession>("Session")
        .constructor<>()
        .function("open", &JsSession::Open)
        .function("execute", &JsSession::Execute)
        .function("close", &JsSession::Close)
        .function("isOpen", &JsSession::IsOpen)
        .function("transcript", &JsSession::Transcript)
        .function("json", &JsSession::Json)
        .function("tree", &JsSession::Tree);
}
