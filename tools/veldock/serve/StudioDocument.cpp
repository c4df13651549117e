#include "serve/StudioDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "output/Writers.h"
#include "run/RunSnapshot.h"
#include "script/Parser.h"

namespace veldock {
namespace {

using nlohmann::json;

// The steps remembered for answers by revision: enough for a client that missed a few answers,
// bounded so that a long session does not grow without end.
constexpr std::size_t MaxSteps = 256;
constexpr std::size_t MaxHistoryBytes = 64u << 20;
// The events an answer spells: a move of a container publishes one per symbol it holds, and
// the answer counts them all.
constexpr std::size_t MaxListedEvents = 1000;
// Refreshes that reading back a step may start, each read back in turn.
constexpr int MaxRefreshRounds = 4;

// The statements that call the module or make an undoable edit, and so record a result code:
// the kinds from Dock to Redo in the statement enumeration.
bool RecordsResult(Op kind) {
    // This range test relies on the order of the enumerators in Op: a kind placed between Dock and
    // Redo gets a result entry, one outside gets none.
    return kind >= Op::Dock && kind <= Op::Redo;
}

// The statements after which more changed than their names and notifications say.
bool ChangesEverything(Op kind) {
    return kind == Op::DeclareView || kind == Op::Dock || kind == Op::Publisher ||
           kind == Op::Listener;
}

// The record of a step whose changes are not known one by one.
std::shared_ptr<TouchedObjects> EverythingTouched() {
    static const auto everything = [] {
        auto touched = std::make_shared<TouchedObjects>();
        touched->Everything = true;
        return touched;
    }();
    return everything;
}

// The cast to unsigned lets a negative HRESULT match the 0x8... labels. A code without a label is
// given as its decimal number.
std::string ResultName(HRESULT code) {
    switch (static_cast<std::uint32_t>(code)) {
    case 0:
        return "S_OK";
    case 1:
        return "S_FALSE";
    case 0x80004005u:
        return "E_FAIL";
    case 0x80070057u:
        return "E_INVALIDARG";
    default:
        return std::to_string(code);
    }
}

// Invalid UTF-8 in a name or message is replaced rather than making dump throw; the indent of -1
// keeps the JSON on one line.
std::string Dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json BoxJson(const Box& box) {
    return json::array({box.Min1, box.Max1, box.Min2, box.Max2});
}

}  // namespace

StudioDocument::StudioDocument(const ModuleServices& module) {
    RunSettings settings;
    settings.Diagnostics = &Diagnostics;
    // The diagnostics name no file: a line number is counted in the posted text.
    Runner = std::make_unique<Executor>(module, "", settings);
    Tracker = new ChangeTracker(Runner->Host());
    if (Tracker)
        VELSchHostEventPublisher::Instance().Subscribe(Tracker);
    TakeSnapshot();
}

StudioDocument::~StudioDocument() {
    if (!Tracker)
        return;
    VELSchHostEventPublisher::Instance().Unsubscribe(Tracker);
    Tracker->Release();
}

std::shared_ptr<TouchedObjects> StudioDocument::Run(const Statement& statement) {
    VELOmbUndoSession& session = Runner->Host().Doc().GetUndoSession();
    const int undoBefore = session.UndoStepCount();
    Runner->Run(std::span(&statement, 1));
    // A declaration or an expectation moves no route.
    const bool declares = statement.Kind <= Op::Attach || statement.Kind >= Op::ExpectResult;
    auto shared =
        std::make_shared<TouchedObjects>(Tracker ? Tracker->Take(!declares) : TouchedObjects{});
    TouchedObjects& touched = *shared;
    touched.Everything = touched.Everything || !Tracker || ChangesEverything(statement.Kind);
    const HostWorld& world = Runner->Host();
    const auto named = [&](const std::string& name) {
        if (const NamedObject* object = world.Find(name))
            touched.Objects.push_back(HostObjectOf(object->Host()));
    };
    named(statement.Name);
    named(statement.Other);
    std::for_each(statement.Names.begin(), statement.Names.end(), named);
    if (statement.Kind == Op::ModifyBy || statement.Kind == Op::Drag)
        touched.Moved = world.Find(statement.Name);
    if (statement.Kind == Op::DeclareSymbol || statement.Kind == Op::Create)
        Known.NoteSpec(statement.Name, statement.Symbol);

    // Undo and redo change what the step they replay touched.
    const int undoAfter = session.UndoStepCount();
    if (statement.Kind == Op::Undo && undoAfter == undoBefore - 1 && Done > 0) {
        touched.MergeReplayed(*Undoable[--Done]);
    } else if (statement.Kind == Op::Redo && undoAfter == undoBefore + 1 &&
               Done < Undoable.size()) {
        touched.MergeReplayed(*Undoable[Done++]);
    } else if (undoAfter == undoBefore + 1 && session.RedoStepCount() == 0) {
        Undoable.resize(Done);
        Undoable.push_back(shared);
        Recorded.push_back(shared);
        ++Done;
        // Only the last steps keep what they touched, as only the last answers are kept: an
        // undo further back answers as a change of everything.
        if (Done > MaxSteps)
            Undoable[Done - MaxSteps - 1] = EverythingTouched();
    } else if (undoAfter != undoBefore) {
        // A history this document did not follow: every step replays as a change of everything.
        Undoable.assign(static_cast<std::size_t>(undoAfter + session.RedoStepCount()),
                        EverythingTouched());
        Done = static_cast<std::size_t>(undoAfter);
        touched.Everything = true;
    }
    return shared;
}

PostAnswer StudioDocument::Post(std::string_view text, std::optional<std::uint64_t> since,
                                const ScriptParser::StatementFilter& refuse) {
    return Answer(text, since ? Reply::Changes : Reply::Whole, since.value_or(0), refuse);
}

PostAnswer StudioDocument::Load(std::string_view text) {
    return Answer(text, Reply::Outcome, 0, {});
}

PostAnswer StudioDocument::Answer(std::string_view text, Reply reply, std::uint64_t since,
                                  const ScriptParser::StatementFilter& refuse) {
    PostAnswer answer;
    std::string body(text);
    if (!body.empty() && body.back() != '\n')
        body += '\n';
    ParseResult parsed = Parser.Parse(body, refuse);
    if (parsed.Error) {
        const SyntaxError& error = *parsed.Error;
        answer.Error = std::to_string(error.Pos.Line) + ":" + std::to_string(error.Pos.Column) +
                       ": error: " + error.Message;
        return answer;
    }
    json results = json::array();
    std::vector<std::shared_ptr<TouchedObjects>> parts;
    Recorded.clear();
    const NamedObject* moved = nullptr;
    int moves = 0;
    for (const Statement& statement : parsed.Program.Statements) {
        const int errorsBefore = Runner->ErrorCount();
        parts.push_back(Run(statement));
        if (parts.back()->Moved) {
            moved = parts.back()->Moved;
            ++moves;
        }
        if (!RecordsResult(statement.Kind))
            continue;
        json entry = {{"line", statement.Pos.Line}};
        if (Runner->ErrorCount() != errorsBefore) {
            entry["code"] = nullptr;
        } else {
            entry["code"] = Runner->LastResultCode();
            entry["name"] = ResultName(Runner->LastResultCode());
        }
        results.push_back(std::move(entry));
    }
    // A loaded file's text and statements get their room for the edits to come now: growing
    // them later would move every loaded statement during the first gesture of a person.
    const bool loading = AcceptedScript.Statements.empty();
    Accepted += body;
    if (loading) {
        Accepted.reserve(2 * Accepted.size());
        AcceptedScript.Statements = std::move(parsed.Program.Statements);
        AcceptedScript.Statements.reserve(2 * AcceptedScript.Statements.size());
    } else
        for (Statement& statement : parsed.Program.Statements)
            AcceptedScript.Statements.push_back(std::move(statement));

    json failures = json::array();
    json errors = json::array();
    std::istringstream lines(Diagnostics.str());
    Diagnostics.str("");
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == ':')
            line.erase(0, 1);
        (line.find(": expectation failed: ") != std::string::npos ? failures : errors)
            .push_back(line);
    }
    ++Current;
    // One statement, the usual post, is read back from its own record without a copy; a post
    // that changed everything (a loaded file) is not worth merging.
    TouchedObjects merged;
    merged.Everything =
        std::any_of(parts.begin(), parts.end(), [](const auto& part) { return part->Everything; });
    if (parts.size() != 1 && !merged.Everything)
        for (const auto& part : parts)
            merged.Merge(*part);
    const TouchedObjects& touched = parts.size() == 1 ? *parts.front() : merged;
    if (touched.Everything) {
        TakeSnapshot();
        Remember(Current, {});
    } else {
        // Undoing the step changes back what the step read back, not only what it named.
        std::vector<const VELBaseUnknown*> read;
        Remember(Current, Known.Step(Runner->Host(), touched, moves == 1 ? moved : nullptr, &read));
        // Reading a container whose docking is stale refreshes it, and what the refresh
        // published is read back, with a fresh reading, as a step of its own.
        for (int round = 0; Tracker && round < MaxRefreshRounds; ++round) {
            const TouchedObjects refreshed = Tracker->Take();
            if (refreshed.Empty())
                break;
            Remember(Current, Known.Step(Runner->Host(), refreshed, nullptr, &read));
        }
        for (const auto& recorded : Recorded)
            recorded->Objects.insert(recorded->Objects.end(), read.begin(), read.end());
        SnapshotCurrent = false;
    }
    const EventLog* log = Runner->Events();
    const std::size_t published = log ? log->Count() : 0;
    const std::size_t first = std::min(EventsSeen, published);
    const json events = log ? log->Spelled(first, std::min(first + MaxListedEvents, published))
                            : std::vector<std::string>{};
    EventsSeen = published;

    answer.Revision = Current;
    std::string head = "{\"revision\":" + std::to_string(Current);
    const std::optional<std::string> steps =
        reply == Reply::Changes ? StepsSince(since) : std::nullopt;
    if (steps)
        head += ",\"since\":" + std::to_string(since) + ",\"changes\":" + *steps;
    else if (reply != Reply::Outcome)
        head += ",\"diagram\":" + DiagramJson();
    answer.Json = head + ",\"events\":" + Dump(events) +
                  ",\"eventCount\":" + std::to_string(published - first) +
                  ",\"results\":" + Dump(results) + ",\"failures\":" + Dump(failures) +
                  ",\"errors\":" + Dump(errors) + "}";
    return answer;
}

void StudioDocument::Remember(std::uint64_t revision, std::string json) {
    HistoryBytes += json.size();
    History.push_back({revision, std::move(json)});
    while (History.size() > MaxSteps || (HistoryBytes > MaxHistoryBytes && History.size() > 1)) {
        HistoryBytes -= History.front().Json.size();
        History.pop_front();
    }
}

std::optional<std::string> StudioDocument::StepsSince(std::uint64_t since) const {
    if (since > Current)
        return std::nullopt;
    if (since == Current)
        return "[]";
    if (History.empty() || History.front().Revision > since + 1)
        return std::nullopt;
    std::string out = "[";
    for (const Step& step : History) {
        if (step.Revision <= since)
            continue;
        if (step.Json.empty())
            return std::nullopt;
        out += (out.size() > 1 ? "," : "") + step.Json;
    }
    return out + "]";
}

const std::string& StudioDocument::DiagramJson() {
    if (!SnapshotCurrent)
        TakeSnapshot();
    return Diagram;
}

void StudioDocument::TakeSnapshot() {
    // The diagram is written without the event log, which each post answers in part.
    Last = {SnapshotOfRun("", Runner->Host(), nullptr)};
    AddFileAttributes(Last.front(), AcceptedScript);
    Known.Reset(Last.front(), Runner->Host());
    std::ostringstream out;
    WriteJson(Last, out);
    // The revision goes first, in the object the writer opens; the text is taken out of the
    // stream, not copied (25 MB at 100,000 symbols).
    Diagram = std::move(out).str();
    Diagram.replace(0, 1, "{\"revision\":" + std::to_string(Current) + ",");
    SnapshotCurrent = true;
}

std::string StudioDocument::ExplainJson(const std::string& name) {
    if (!SnapshotCurrent)
        TakeSnapshot();
    const FoundSymbol found = FindSymbol(Last.front(), name);
    if (!found.View)
        return {};
    const Explanation why = Explain(*found.View, found.Symbol, RefusingContainers(AcceptedScript));
    json offers = json::array();
    for (const WalkOffer& offer : why.Offers)
        offers.push_back({{"level", offer.Level},
                          {"name", offer.Name},
                          {"box", BoxJson(offer.Bounds)},
                          {"area", offer.Area},
                          {"took", offer.Took},
                          {"reason", offer.Reason}});
    std::ostringstream text;
    WriteExplanation(why, text);
    const json answer = {{"symbol", why.Symbol},
                         {"view", why.View},
                         {"offers", std::move(offers)},
                         {"endsAt", why.EndsAt == -2 ? json(nullptr) : json(why.EndsAtName)},
                         {"father", why.Father == -2 ? json(nullptr) : json(why.FatherName)},
                         {"agrees", why.EndsAt == why.Father},
                         {"docks", why.Docks},
                         {"text", text.str()}};
    return Dump(answer);
}

}  // namespace veldock
