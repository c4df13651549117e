// The statements that call the docking module.
#include <limits>
#include <string>

#include "script/internal/StatementRules.h"

namespace veldock::internal {
namespace {

// The container goes to Name and the listed objects to Names; the list may mix kinds, the target
// may not.
void ReadDockList(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    statement.Names = parser.NameList(AnyKind);
}

// Serves both `insert a into b` and `remove a from b`. The joining word is chosen from
// statement.Kind, so the kind of the table entry must be set before this runs.
void ReadInsert(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(AnyKind);
    parser.ExpectWord(statement.Kind == Op::Insert ? "into" : "from");
    statement.Other = parser.DeclaredName(ContainerKinds);
}

void ReadSetDestroyed(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    // ExpectChoice gives the index of the word it found, so the order of the list matters: "true"
    // is 0.
    statement.Flag = parser.ExpectChoice({"true", "false"}) == 0;
}

void ReadMove(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    parser.ExpectWord("by");
    statement.Vector = parser.ReadPoint();
}

// The table enters this statement as EndMoveUpdate. With `by` and a vector the kind changes to
// EndMoveBy and Flag is left alone; otherwise Flag tells update from noupdate.
void ReadEndMove(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    if (parser.Accept("by")) {
        statement.Kind = Op::EndMoveBy;
        statement.Vector = parser.ReadPoint();
        return;
    }
    // `by` has been accepted above, so only the first two words can match here.
    statement.Flag = parser.ExpectChoice({"update", "noupdate", "by"}) == 0;
}

struct MementoType {
    std::string_view Word;
    std::int64_t Value;
};

const MementoType MementoTypes[] = {{"creation", 0}, {"deletion", 1}, {"modification", 2}};

// The three words are shorthands for their integers: `memento a modification` and `memento a 2`
// fill the statement alike.
void ReadMemento(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(AnyKind);
    for (const MementoType& type : MementoTypes) {
        if (parser.Accept(type.Word)) {
            statement.Integer = type.Value;
            return;
        }
    }
    // The whole 32-bit range is open, so a scenario can also give a type that has no word.
    statement.Integer = parser.Integer("'creation', 'deletion', 'modification' or an integer",
                                       std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
}

// Each entry ties the first word of a statement to its kind and its reader. The kind is a starting
// value that a reader may replace, as ReadEndMove does; ReadInsert depends on it.
const StatementRule Rules[] = {
    {"dock", Op::Dock, ReadName<ViewKind>},
    {"dock-list", Op::DockList, ReadDockList},
    {"insert", Op::Insert, ReadInsert},
    {"remove", Op::Remove, ReadInsert},
    {"update-children", Op::UpdateChildren, ReadName<ContainerKinds>},
    {"update-father", Op::UpdateFather, ReadName<SymbolKind>},
    {"invalidate", Op::Invalidate, ReadName<ContainerKinds>},
    {"on-remove", Op::OnRemove, ReadName<ContainerKinds>},
    {"set-destroyed", Op::SetDestroyed, ReadSetDestroyed},
    {"begin-move", Op::BeginMove, ReadName<ContainerKinds>},
    {"move", Op::Move, ReadMove},
    {"end-move", Op::EndMoveUpdate, ReadEndMove},
    {"memento", Op::Memento, ReadMemento},
    // a host action, of the same form as the calls on one object
    {"cut-father", Op::CutFather, ReadName<SymbolKind>},
};

}  // namespace

// The span views a static array, so it stays valid as long as the program runs.
std::span<const StatementRule> ModuleCallRules() {
    return Rules;
}

}  // namespace veldock::internal
