// The `expect` statements of a run: each asks the module or the host, spells what it found the
// way the scenario writes it and compares that with what the scenario wrote. A mismatch is a
// failed expectation on the run's diagnostics.
//
// `expect events` takes the events logged since the previous one, and `expect plm` the PLM
// calls of its symbol since the previous `expect plm` of that symbol.
//
//   ExpectationChecker checks(world, log, diagnostics, results);
//   checks.Check(statement);   // `expect father a sys`, `expect result S_OK`, ...
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "run/EventLog.h"
#include "run/HostWorld.h"
#include "run/ResultRecord.h"
#include "run/RunDiagnostics.h"
#include "script/Ast.h"

namespace veldock {

class ExpectationChecker {
public:
    // log may be null when no `expect events` runs.
    ExpectationChecker(const HostWorld& world, EventLog* log, RunDiagnostics& diagnostics,
                       const ResultRecord& results)
        : World(world), Log(log), Diagnostics(diagnostics), Results(results) {}

    void Check(const Statement& statement);
    // The number of expectations checked so far.
    int Count() const noexcept { return Checked; }

private:
    void CheckTree(const Statement& statement);
    void CheckGeometry(const Statement& statement);
    void CheckRecords(const Statement& statement);
    void CheckPlm(const Statement& statement);

    const HostWorld& World;
    EventLog* Log;
    RunDiagnostics& Diagnostics;
    const ResultRecord& Results;
    int Checked = 0;
    // How many PLM calls of each symbol an `expect plm` has seen already.
    std::unordered_map<std::string, std::size_t> PlmSeen;
};

}  // namespace veldock
