// Statements written back in the scenario language, so that a program that makes statements
// (the random host runs, a generator) hands out a file that `veldock run` reads back to the
// same statements.
//
// Every kind but `expect box/position/points/area/initialized/super/undo-steps/plm/
// manage-update` is written; those give an empty line. Symbols and creations name their view.
//
//   out << WriteStatement(statement) << '\n';
#pragma once

#include <string>

#include "script/Ast.h"

namespace veldock {

std::string WriteStatement(const Statement& statement);

}  // namespace veldock
