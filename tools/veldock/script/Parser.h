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

#include <optional>
#include <string_view>

#include "script/Ast.h"
#include "script/Diagnostic.h"

namespace veldock {

struct ParseResult {
    Script Program;
    std::optional<SyntaxError> Error;
};

ParseResult ParseScript(std::string_view text);

}  // namespace veldock
