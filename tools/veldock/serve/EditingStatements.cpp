#include "serve/EditingStatements.h"

#include "script/Writer.h"

namespace veldock {

bool IsEditingStatement(Op kind) {
    switch (kind) {
    case Op::DeclareView:
    case Op::DeclareSymbol:
    case Op::DeclarePort:
    case Op::DeclareRoute:
    case Op::Attach:
    case Op::Dock:
    case Op::Create:
    case Op::Delete:
    case Op::ModifyBox:
    case Op::ModifyBy:
    case Op::Undo:
    case Op::Redo:
    case Op::ExpectResult:
    case Op::ExpectFather:
    case Op::ExpectChildren:
    case Op::ExpectDescendants:
    case Op::ExpectContainers:
    case Op::ExpectBox:
    case Op::ExpectPosition:
    case Op::ExpectPoints:
    case Op::ExpectArea:
    case Op::ExpectInitialized:
    case Op::ExpectSuper:
    case Op::ExpectUndoSteps:
    case Op::ExpectEvents:
    case Op::ExpectPlm:
    case Op::ExpectManageUpdate:
        return true;
    default:
        return false;
    }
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
