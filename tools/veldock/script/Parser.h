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

#include "script/Ast.h"
#include "script/Diagnostic.h"

namespace veldock {

struct ParseResult {
    Script Program;
    std::optional<SyntaxError> Error;
};

ParseResult ParseScript(std::string_view text);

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

    ParseResult Parse(std::string_view text, const StatementFilter& refuse = {});

private:
    std::unique_ptr<internal::ParserCore> Core;
};

}  // namespace veldock
