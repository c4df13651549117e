// The studio's document for the page that runs without a server: the same document the
// server holds, answering what the server's routes answer (the answers' JSON is the same).
#include <cstdint>
#include <emscripten/bind.h>
#include <memory>
#include <optional>
#include <string>

#include "Answer.h"
#include "script/StatementJson.h"
#include "serve/EditingStatements.h"
#include "serve/StudioDocument.h"

using emscripten::val;
using namespace veldock;
using veldock::js::Answer;

namespace {

class JsStudioDocument {
public:
    val Open() {
        return Answer([&] {
            Document = std::make_unique<StudioDocument>(js::Module());
            return true;
        });
    }
    void Close() { Document.reset(); }

    // The scenario lines, or (json set) a JSON array of statement objects; since < 0 asks
    // for the whole diagram, else for the changes after that revision. A syntax error, a
    // statement that is no statement or one meant for tests answers {error}.
    val Post(const std::string& statements, bool json, double since) {
        return Answer([&] {
            std::string text = statements;
            std::string error;
            if (json && !StatementsText(statements, text, error))
                throw EmbedFailure{error};
            PostAnswer answer = Require().Post(
                text, since < 0 ? std::nullopt : std::optional(static_cast<std::uint64_t>(since)));
            if (!answer.Error.empty())
                throw EmbedFailure{answer.Error};
            return answer.Json;
        });
    }
    // A file's scenario, as `veldock serve FILE` loads it; the answer lists what did not hold.
    val Load(const std::string& text) {
        return Answer([&] {
            PostAnswer answer = Require().Load(text);
            if (!answer.Error.empty())
                throw EmbedFailure{answer.Error};
            return answer.Json;
        });
    }
    val Diagram() {
        return Answer([&] { return Require().DiagramJson(); });
    }
    val Scenario() {
        return Answer([&] { return Require().Scenario(); });
    }
    // Empty when no view holds the name.
    val Explain(const std::string& name) {
        return Answer([&] { return Require().ExplainJson(name); });
    }

private:
    StudioDocument& Require() {
        if (!Document)
            throw EmbedFailure{"the studio's document is closed"};
        return *Document;
    }

    std::unique_ptr<StudioDocument> Document;
};

}  // namespace

EMSCRIPTEN_BINDINGS(veldock_studio) {
    emscripten::class_<JsStudioDocument>("StudioDocument")
        .constructor<>()
        .function("open", &JsStudioDocument::Open)
        .function("close", &JsStudioDocument::Close)
        .function("post", &JsStudioDocument::Post)
        .function("load", &JsStudioDocument::Load)
        .function("diagram", &JsStudioDocument::Diagram)
        .function("scenario", &JsStudioDocument::Scenario)
        .function("explain", &JsStudioDocument::Explain);
}
