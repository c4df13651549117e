#include "serve/EditingStatements.h"

#include "script/Writer.h"

namespace veldock {

// By the groups of the statement enumeration: the declarations, the undoable edits and the
// expectations, whatever statements join them; of the module calls, `dock` alone.
bool IsEditingStatement(Op kind) {
    const bool declaration = kind <= Op::Attach;
    const bool edit = kind >= Op::Create && kind <= Op::Redo;
    const bool expectation = kind >= Op::ExpectResult;
    return declaration || edit || expectation || kind == Op::Dock;
}

std::optional<std::string> RefuseTestStatement(const Statement& statement) {
    if (IsEditingStatement(statement.Kind))
        return std::nullopt;
    const std::string written = WriteStatement(statement);
    return "'" + written.substr(0, written.find(' ')) +
           "' is a statement for tests; the studio takes it only when started with "
           "--allow-test-statements";
}

}  // namespace veldock
