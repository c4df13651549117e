// The statements that call the docking module.
#include <limits>
#include <string>

#include "script/internal/ParserCore.h"

namespace veldock::internal {
namespace {

// Starts a statement at the position of its keyword, with the other fields at their defaults.
Statement Make(Op kind, const Token& word) {
    Statement statement;
    statement.Kind = kind;
    statement.Pos = word.Pos;
    return statement;
}

// Statements of the form `WORD NAME` on one object of the given kinds.
struct SingleObjectCall {
    const char* Word;
    Op Kind;
    // A mask of the object kinds that the name may have.
    unsigned Kinds;
};

// A further statement of this form needs only a row here, as long as its word is not also handled
// below.
const SingleObjectCall SingleObjectCalls[] = {
    {"update-children", Op::UpdateChildren, ContainerKinds},
    {"update-father", Op::UpdateFather, SymbolKind},
    {"invalidate", Op::Invalidate, ContainerKinds},
    {"on-remove", Op::OnRemove, ContainerKinds},
    {"begin-move", Op::BeginMove, ContainerKinds},
    // a host action, of the same form
    {"cut-father", Op::CutFather, SymbolKind},
};

}  // namespace

// Matches the keyword against the table first and then against the longer forms, reading the
// operands in the order they stand on the line. When known comes back false, the returned
// statement is only a placeholder and must not be run.
Statement ParseModuleCall(ParserCore& parser, const Token& word, bool& known) {
    known = true;
    const std::string_view name = word.Text;
    for (const auto& call : SingleObjectCalls) {
        if (name != call.Word)
            continue;
        Statement statement = Make(call.Kind, word);
        statement.Name = parser.DeclaredName(call.Kinds);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "dock") {
        Statement statement = Make(Op::Dock, word);
        statement.Name = parser.DeclaredName(ViewKind);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "dock-list") {
        Statement statement = Make(Op::DockList, word);
        statement.Name = parser.DeclaredName(ContainerKinds);
        // Name is the container that receives the docking, and Names are the objects handed over
        // with it, which may be of any kind.
        statement.Names = parser.NameList(AnyKind);
        return statement;
    }
    if (name == "insert" || name == "remove") {
        // Both statements share one shape and differ in the preposition: "insert a into b" and
        // "remove a from b" each put a in Name and b in Other.
        const bool insert = name == "insert";
        Statement statement = Make(insert ? Op::Insert : Op::Remove, word);
        statement.Name = parser.DeclaredName(AnyKind);
        parser.ExpectWord(insert ? "into" : "from");
        statement.Other = parser.DeclaredName(ContainerKinds);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "set-destroyed") {
        Statement statement = Make(Op::SetDestroyed, word);
        statement.Name = parser.DeclaredName(ContainerKinds);
        // ExpectChoice gives the index of the word found, so the order of the list matters: "true"
        // must stay first.
        statement.Flag = parser.ExpectChoice({"true", "false"}) == 0;
        parser.ExpectEnd();
        return statement;
    }
    if (name == "move") {
        Statement statement = Make(Op::Move, word);
        statement.Name = parser.DeclaredName(ContainerKinds);
        parser.ExpectWord("by");
        statement.Vector = parser.ReadPoint();
        parser.ExpectEnd();
        return statement;
    }
    if (name == "end-move") {
        Statement statement = Make(Op::EndMoveUpdate, word);
        statement.Name = parser.DeclaredName(ContainerKinds);
        // The word after the name decides the kind: "end-move a by 1,2" becomes EndMoveBy with a
        // vector, while "end-move a update" stays EndMoveUpdate with Flag set.
        if (parser.Accept("by")) {
            statement.Kind = Op::EndMoveBy;
            statement.Vector = parser.ReadPoint();
        } else {
            // "by" has already been taken by the branch above, so what is left to tell apart here
            // is "update" (true) and "noupdate" (false).
            statement.Flag = parser.ExpectChoice({"update", "noupdate", "by"}) == 0;
        }
        parser.ExpectEnd();
        return statement;
    }
    if (name == "memento") {
        Statement statement = Make(Op::Memento, word);
        statement.Name = parser.DeclaredName(AnyKind);
        // The three words stand for 0, 1 and 2. Any other 32-bit integer is taken as written, so a
        // scenario can also pass a type that has no name: "memento a 7" stores 7.
        if (parser.Accept("creation"))
            statement.Integer = 0;
        else if (parser.Accept("deletion"))
            statement.Integer = 1;
        else if (parser.Accept("modification"))
            statement.Integer = 2;
        else
            statement.Integer = parser.Integer(
                "'creation', 'deletion', 'modification' or an integer",
                std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        parser.ExpectEnd();
        return statement;
    }
    // Reached only when no keyword matched, before any operand was read.
    known = false;
    return {};
}

}  // namespace veldock::internal
