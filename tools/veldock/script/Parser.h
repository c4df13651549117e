// Parses a whole scenario file into statements before anything runs.
//
// The parser checks everything that can be known without running: the grammar, every
// option and flag, that each name is declared before use, once, and is of the kind the
// statement needs. It stops at the first error, which carries its line and column; the
// statements are then not to be run.
//
//   ParseResult parsed = ParseScript(text);
//   if (parsed.Error) std::cerr << FormatSyntaxError(file, *parsed.Error) << '\n';
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Ast.h"
#include "script/Diagnostic.h"

namespace veldock {

struct ParseResult {
    Script Program;
    std::optional<SyntaxError> Error;
};

ParseResult ParseScript(std::string_view text);

struct PartedScript {
    std::vector<Script> Parts;
    std::optional<SyntaxError> Error;
};

// ParseScript of a large text in parts of about this many lines each, so that a caller may let
// each part go once it has run; the lines are counted in the whole text, and an error anywhere
// fails the whole as it fails ParseScript.
PartedScript ParseScriptInParts(std::string_view text, std::size_t linesPerPart);

namespace internal {
class ParserCore;
}

// Parses a scenario that arrives in pieces, as the studio receives it: each piece in the
// context of the pieces accepted before it (the names they declared, the current view), its
// lines counted from 1. A piece with an error leaves that context as it was. Parsing the
// pieces one after another gives the statements of ParseScript on their concatenation.
class ScriptParser {
public:
    // Why a statement is not taken here, or nothing. A refused statement fails the piece at
    // its position as a syntax error does, and leaves the context as it was.
    using StatementFilter = std::function<std::optional<std::string>(const Statement&)>;

    ScriptParser();
    ScriptParser(const ScriptParser&) = delete;
    ScriptParser& operator=(const ScriptParser&) = delete;
    ~ScriptParser();

    // firstLine: the number of the piece's first line, where a piece is part of a larger text.
    ParseResult Parse(std::string_view text, const StatementFilter& refuse = {}, int firstLine = 1);

private:
    std::unique_ptr<internal::ParserCore> Core;
};

}  // namespace veldock
