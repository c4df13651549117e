/*
 * Writes a statement's failure or error as one line on the stream and counts it; Compare goes
 * through Fail, so a mismatch is counted there once and equal spellings leave no trace.
 */
#include "run/RunDiagnostics.h"

namespace veldock {

void RunDiagnostics::Fail(const Statement& statement, const std::string& what,
                          const std::string& expected, const std::string& got) {
    ++Failures;
    *Stream << File << ":" << statement.Pos.Line << ": expectation failed: " << what
            << ": expected " << expected << ", got " << got << '\n';
}

void RunDiagnostics::Error(const Statement& statement, const std::string& message) {
    ++Errors;
    *Stream << File << ":" << statement.Pos.Line << ": error: " << message << '\n';
}

void RunDiagnostics::Compare(const Statement& statement, const std::string& what,
                             const std::string& expected, const std::string& got) {
    // Compares text, not values: 1 against 1.0 fails, so both sides need the same formatting.
    if (expected != got)
        Fail(statement, what, expected, got);
}

}  // namespace veldock
