// Where the statements of one run report what went wrong: a failed expectation, or a statement
// that could not run, each as one line on the diagnostics stream naming the file and the
// statement's line, and counted for the run's result.
//
//   RunDiagnostics diagnostics("a.dock", &std::cerr);
//   diagnostics.Compare(statement, "father of a", "sys", "none");
//   // a.dock:3: expectation failed: father of a: expected sys, got none
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "script/Ast.h"

namespace veldock {

class RunDiagnostics {
public:
    RunDiagnostics(std::string file, std::ostream* stream)
        : File(std::move(file)), Stream(stream) {}

    void Fail(const Statement& statement, const std::string& what, const std::string& expected,
              const std::string& got);
    void Error(const Statement& statement, const std::string& message);
    // Fails when the two spellings differ.
    void Compare(const Statement& statement, const std::string& what, const std::string& expected,
                 const std::string& got);

    int FailedCount() const noexcept { return Failures; }
    int ErrorCount() const noexcept { return Errors; }

private:
    std::string File;
    std::ostream* Stream = nullptr;
    int Failures = 0;
    int Errors = 0;
};

}  // namespace veldock
