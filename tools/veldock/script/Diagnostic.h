// Where a scenario statement stands in its file, and the syntax error the parser reports.
//
// Lines and columns count from 1; a column counts bytes. The console prints an error as
// `FILE:LINE:COL: error: MESSAGE`.
#pragma once

#include <string>

namespace veldock {

struct SourcePos {
    int Line = 0;
    int Column = 0;
};

struct SyntaxError {
    SourcePos Pos;
    std::string Message;
};

// The error as the console prints it.
std::string FormatSyntaxError(const std::string& file, const SyntaxError& error);

}  // namespace veldock
