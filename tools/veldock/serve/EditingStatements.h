// The statements the studio takes from its clients: those a person's editing needs. The
// declarations, `dock`, the undoable edits (create, delete, modify, undo, redo) and the
// expectations; every other kind (fault injection, listeners, the publisher, raw module calls
// such as `cut-father` or `set-destroyed`) is meant for tests, and a page that posts one is
// refused unless the studio was started with --allow-test-statements.
//
//   parser.Parse(text, RefuseTestStatement);
#pragma once

#include <optional>
#include <string>

#include "script/Ast.h"

namespace veldock {

bool IsEditingStatement(Op kind);

// Nothing for a statement of editing; otherwise why it is refused, naming it.
std::optional<std::string> RefuseTestStatement(const Statement& statement);

}  // namespace veldock
