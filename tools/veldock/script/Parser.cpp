#include "script/Parser.h"

#include <string>
#include <utility>

#include "script/Lexer.h"
#include "script/internal/StatementRules.h"

namespace veldock {
namespace {

Statement ParseStatement(internal::ParserCore& parser, const Token& word) {
    using namespace internal;
    static const KeywordTable Statements(
        {DeclarationRules(), ModuleCallRules(), ExpectationRules()});
    const StatementRule* rule = Statements.Find(word.Text);
    if (!rule)
        parser.Fail(word, "unknown statement '" + std::string(word.Text) + "'");
    return ReadStatement(parser, word, *rule);
}

}  // namespace

std::string FormatSyntaxError(const std::string& file, const SyntaxError& error) {
    return file + ":" + std::to_string(error.Pos.Line) + ":" + std::to_string(error.Pos.Column) +
           ": error: " + error.Message;
}

// Uses a fresh parser for each call, so no names or current view carry over from one text to the
// next.
ParseResult ParseScript(std::string_view text) {
    return ScriptParser().Parse(text);
}

PartedScript ParseScriptInParts(std::string_view text, std::size_t linesPerPart) {
    PartedScript parted;
    ScriptParser parser;
    int linesBefore = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // The part ends after its last line's line break, or at the end of the text.
        std::size_t end = start;
        int lines = 0;
        while (end < text.size() && static_cast<std::size_t>(lines) < linesPerPart) {
            const std::size_t lineEnd = text.find('\n', end);
            end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
            ++lines;
        }
        ParseResult part = parser.Parse(text.substr(start, end - start), {}, linesBefore + 1);
        if (part.Error) {
            parted.Error = std::move(part.Error);
            parted.Parts.clear();
            return parted;
        }
        parted.Parts.push_back(std::move(part.Program));
        linesBefore += lines;
        start = end;
    }
    return parted;
}

namespace {

// The lines whose first character other than a blank is neither the end of the line nor `#`.
std::size_t LinesWithText(std::string_view text) {
    std::size_t lines = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t first = text.find_first_not_of(" \t\r", at);
        if (first == std::string_view::npos)
            break;
        if (text[first] != '\n' && text[first] != '#')
            ++lines;
        const std::size_t end = text.find('\n', first);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return lines;
}

std::optional<SyntaxError> FirstRefused(const Script& program,
                                        const ScriptParser::StatementFilter& refuse) {
    for (const Statement& statement : program.Statements)
        if (auto why = refuse(statement))
            return SyntaxError{statement.Pos, std::move(*why)};
    return std::nullopt;
}

}  // namespace

ScriptParser::ScriptParser() : Core(std::make_unique<internal::ParserCore>()) {}

// Defined here, where ParserCore is complete. The header only declares that class, and unique_ptr
// needs the full type to destroy it.
ScriptParser::~ScriptParser() = default;

ParseResult ScriptParser::Parse(std::string_view text, const StatementFilter& refuse,
                                int firstLine) {
    using namespace internal;
    ParseResult result;
    // A piece that does not parse whole leaves the declarations as they were: the names it
    // declared are taken back out and the current view put back. (A copy of the declarations
    // would cost a large document's every post.)
    ParserCore& parser = *Core;
    const std::string view = parser.CurrentView;
    const auto fail = [&](SyntaxError error) {
        parser.Forget();
        parser.CurrentView = view;
        result.Error = std::move(error);
        // Moved, not copied: a large file's statements are not worth a copy on the way out.
        return std::move(result);
    };
    // Reserving for every line that may hold a statement spares a large file the copies of a
    // growing list and the peak of old and new storage together.
    const std::size_t lines = LinesWithText(text);
    result.Program.Statements.reserve(lines);
    parser.StartPiece(lines);
    int lineNumber = firstLine - 1;
    std::size_t start = 0;
    // Kept across lines, so that a line's tokens reuse the storage of the ones before.
    std::vector<Token> tokens;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        tokens.clear();
        if (auto error = LexLine(line, lineNumber, tokens))
            return fail(std::move(*error));
        if (tokens.front().Kind == TokenKind::End)
            continue;
        parser.StartLine(tokens);
        try {
            const Token word = parser.Next();
            if (word.Kind != TokenKind::Word)
                parser.Fail(word, "expected a statement, got " + Describe(word));
            result.Program.Statements.push_back(ParseStatement(parser, word));
        } catch (const ParseFailure& failure) {
            return fail(failure.Error);
        }
    }
    if (refuse)
        if (std::optional<SyntaxError> refused = FirstRefused(result.Program, refuse))
            return fail(std::move(*refused));
    return result;
}

}  // namespace veldock
