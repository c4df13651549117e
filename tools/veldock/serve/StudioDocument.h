// The studio's one document: a scenario that grows by the lines its clients post, run by one
// executor, so that the console, the files and the editor share the scenario language.
//
// Each post is parsed whole, in the context of the lines accepted before it, before anything
// runs; a syntax error leaves the document as it was. Accepted lines run in order; the
// answer carries the diagram after them, the notifications they published, the result code
// of each module call and edit, and the expectations that failed. The accepted lines, as one
// text, replay with `veldock run` to the same diagram.
//
// Not thread-safe: the server runs one request at a time.
//
//   StudioDocument document(*module);
//   PostAnswer answer = document.Post("view main\nsymbol a type=VELUseCase box=0,1,0,1\n");
//   if (!answer.Error.empty()) reply(400, answer.Error);
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Explain.h"
#include "run/Executor.h"
#include "script/Parser.h"

namespace veldock {

struct PostAnswer {
    // "LINE:COL: error: MESSAGE", the line counted in the posted text; empty when it parsed.
    std::string Error;
    // {"diagram": ..., "events": [...], "results": [...], "failures": [...], "errors": [...]}
    std::string Json;
};

class StudioDocument {
public:
    explicit StudioDocument(const ModuleServices& module);
    StudioDocument(const StudioDocument&) = delete;
    StudioDocument& operator=(const StudioDocument&) = delete;
    ~StudioDocument();

    // A statement that `refuse` names fails the post as a syntax error does.
    PostAnswer Post(std::string_view text, const ScriptParser::StatementFilter& refuse = {});
    // {"files": [...]} in the schema of `veldock run --json`, without the event log.
    const std::string& DiagramJson() const noexcept { return Diagram; }
    // Every line accepted so far.
    const std::string& Scenario() const noexcept { return Accepted; }
    // The docking walk of the named symbol as JSON; empty when no view holds that name.
    // It reads the snapshot taken after the last post and calls nothing in the module.
    std::string ExplainJson(const std::string& name) const;

private:
    void TakeSnapshot();

    std::ostringstream Diagnostics;
    std::unique_ptr<Executor> Runner;
    ScriptParser Parser;
    std::string Accepted;
    Script AcceptedScript;
    std::size_t EventsSeen = 0;
    std::vector<FileSnapshot> Last;  // the one snapshot taken after the last post
    std::string Diagram;
};

}  // namespace veldock
