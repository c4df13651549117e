#include "serve/StudioDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "output/Writers.h"
#include "script/Parser.h"

namespace veldock {
namespace {

using nlohmann::json;

// The statements that call the module or make an undoable edit, and so record a result code:
// the kinds from Dock to Redo in the statement enumeration.
bool RecordsResult(Op kind) {
    return kind >= Op::Dock && kind <= Op::Redo;
}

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
    TakeSnapshot();
}

StudioDocument::~StudioDocument() = default;

PostAnswer StudioDocument::Post(std::string_view text,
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
    for (const Statement& statement : parsed.Program.Statements) {
        Script one;
        one.Statements.push_back(statement);
        const int errorsBefore = Runner->ErrorCount();
        Runner->Run(one);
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
    Accepted += body;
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
    const std::size_t eventsBefore = EventsSeen;
    TakeSnapshot();
    json events = json::array();
    const std::vector<std::string>& all = Last.front().Events;
    for (std::size_t i = std::min(eventsBefore, all.size()); i < all.size(); ++i)
        events.push_back(all[i]);
    answer.Json = "{\"diagram\":" + Diagram + ",\"events\":" + Dump(events) +
                  ",\"results\":" + Dump(results) + ",\"failures\":" + Dump(failures) +
                  ",\"errors\":" + Dump(errors) + "}";
    return answer;
}

void StudioDocument::TakeSnapshot() {
    Last = {Runner->Snapshot()};
    AddFileAttributes(Last.front(), AcceptedScript);
    // The diagram is written without the event log, which each post answers in part.
    std::vector<std::string> events = std::move(Last.front().Events);
    Last.front().Events.clear();
    std::ostringstream out;
    WriteJson(Last, out);
    Diagram = out.str();
    Last.front().Events = std::move(events);
    EventsSeen = Last.front().Events.size();
}

std::string StudioDocument::ExplainJson(const std::string& name) const {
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
                         {"text", text.str()}};
    return Dump(answer);
}

}  // namespace veldock
