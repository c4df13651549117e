// The studio's one document: a scenario that grows by the lines its clients post, run by one
// executor, so that the console, the files and the editor share the scenario language.
//
// Each post is parsed whole, in the context of the lines accepted before it, before anything
// runs; a syntax error leaves the document as it was. Accepted lines run in order and make one
// revision. The answer carries the revision, the notifications the lines published (the first
// thousand, and how many there were), the result code of each module call and edit, the
// expectations that failed, and either the whole diagram or, asked for the changes since an
// earlier revision it still remembers, what changed after it (DiagramChanges.h). The accepted
// lines, as one text, replay with `veldock run` to the same diagram.
//
// What a post changed is read back from the objects its statements name, the objects their
// notifications name, and, for undo and redo, the objects of the post that recorded the step.
//
// Not thread-safe: the server runs one request at a time.
//
//   StudioDocument document(*module);
//   PostAnswer answer = document.Post("view main\nsymbol a type=VELUseCase box=0,1,0,1\n");
//   if (!answer.Error.empty()) reply(400, answer.Error);
//   answer = document.Post("modify a by 1,0\n", answer.Revision);   // the change only
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Explain.h"
#include "run/Executor.h"
#include "script/Parser.h"
#include "serve/ChangeTracker.h"
#include "serve/DiagramChanges.h"

namespace veldock {

struct PostAnswer {
    // "LINE:COL: error: MESSAGE", the line counted in the posted text; empty when it parsed.
    std::string Error;
    // {"revision": N, "diagram": ... | "since": M, "changes": [STEP...],
    //  "events": [...], "eventCount": N, "results": [...], "failures": [...], "errors": [...]}
    std::string Json;
    std::uint64_t Revision = 0;
};

class StudioDocument {
public:
    explicit StudioDocument(const ModuleServices& module);
    StudioDocument(const StudioDocument&) = delete;
    StudioDocument& operator=(const StudioDocument&) = delete;
    ~StudioDocument();

    // since: answer the changes after that revision instead of the whole diagram, when the
    // document still remembers them. A statement that `refuse` names fails the post as a
    // syntax error does.
    PostAnswer Post(std::string_view text, std::optional<std::uint64_t> since = std::nullopt,
                    const ScriptParser::StatementFilter& refuse = {});
    // The same without the diagram or its changes: what a file loaded at the start gave.
    PostAnswer Load(std::string_view text);
    // {"revision": N, "files": [...]} in the schema of `veldock run --json`, without the
    // event log.
    const std::string& DiagramJson();
    std::uint64_t Revision() const noexcept { return Current; }
    // Every line accepted so far.
    const std::string& Scenario() const noexcept { return Accepted; }
    // The docking walk of the named symbol as JSON; empty when no view holds that name.
    std::string ExplainJson(const std::string& name);

private:
    struct Step {
        std::uint64_t Revision = 0;
        std::string Json;  // empty: the step changed more than can be listed
    };

    enum class Reply { Whole, Changes, Outcome };
    PostAnswer Answer(std::string_view text, Reply reply, std::uint64_t since,
                      const ScriptParser::StatementFilter& refuse);
    void TakeSnapshot();
    std::shared_ptr<TouchedObjects> Run(const Statement& statement);
    void Remember(std::uint64_t revision, std::string json);
    // The steps after since, as a JSON array; nullopt when they are not all remembered.
    std::optional<std::string> StepsSince(std::uint64_t since) const;

    std::ostringstream Diagnostics;
    std::unique_ptr<Executor> Runner;
    ChangeTracker* Tracker = nullptr;
    ScriptParser Parser;
    std::string Accepted;
    Script AcceptedScript;
    std::size_t EventsSeen = 0;
    std::uint64_t Current = 0;
    DiagramChanges Known;
    std::deque<Step> History;
    std::size_t HistoryBytes = 0;
    // What each undoable step touched, oldest first; Undoable[0 .. Done) can be undone.
    std::vector<std::shared_ptr<TouchedObjects>> Undoable;
    std::size_t Done = 0;
    std::vector<std::shared_ptr<TouchedObjects>> Recorded;  // the steps the post under way made
    bool SnapshotCurrent = false;
    std::vector<FileSnapshot> Last;  // the snapshot of the diagram now, when SnapshotCurrent
    std::string Diagram;
};

}  // namespace veldock
