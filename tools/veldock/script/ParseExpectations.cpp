// The `expect` statements, with the canonical spelling of expected events and PLM calls.
#include <limits>
#include <string>

#include "script/Numbers.h"
#include "script/internal/StatementRules.h"

namespace veldock::internal {
namespace {

struct NamedCode {
    const char* Name;
    // Wider than 32 bits because 0x80004005 is above the largest int32.
    std::int64_t Value;
};

const NamedCode NamedCodes[] = {
    {"S_OK", 0},
    {"S_FALSE", 1},
    {"E_FAIL", 0x80004005},
    {"E_INVALIDARG", 0x80070057},
};

std::int64_t ResultCode(ParserCore& parser) {
    for (const auto& code : NamedCodes)
        if (parser.Accept(code.Name))
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(code.Value));
    // The range runs from the smallest int32 to the largest uint32, so a code may be written
    // signed or unsigned; 0x80004005 and -2147467259 end as the same Integer.
    const std::int64_t value =
        parser.Integer("a result code", std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool YesNo(ParserCore& parser) {
    return parser.ExpectChoice({"yes", "no"}) == 0;
}

// Gives the spelling used inside events and PLM calls, where an absent object is the word "none".
// When noneAllowed is false a declared name is required.
std::string NameArgument(ParserCore& parser, unsigned kinds, bool noneAllowed) {
    const std::string name =
        noneAllowed ? parser.DeclaredNameOrNone(kinds) : parser.DeclaredName(kinds);
    return name.empty() ? "none" : name;
}

// One `move(a,1,2)`-style event, in its canonical spelling.
std::string Event(ParserCore& parser) {
    // The text is rebuilt from the tokens and not copied from the line, so spacing and number
    // style drop out: `move( a, 1.0, 2e0 )` becomes `move(a,1,2)`.
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected an event, got " + Describe(word));
    const std::string name(word.Text);
    const bool move = name == "move" || name == "end-move";
    const bool update = name == "begin-update" || name == "end-update";
    const bool coloring = name == "reset-coloring";
    // An unknown event is refused while its word is still the current token, before any bracket is
    // looked at.
    if (!move && !update && !coloring)
        parser.Fail(word, "unknown event '" + name +
                              "': expected move, end-move, begin-update, end-update or "
                              "reset-coloring");
    parser.Next();
    // The temporary string lives until the call ends, so the pointer from c_str() is valid
    // throughout Expect.
    parser.Expect(TokenKind::LeftParen, ("'(' after '" + name + "'").c_str());
    std::string text = name + "(";
    if (move) {
        text += parser.DeclaredName(SymbolKind);
        parser.Expect(TokenKind::Comma, "',' after the symbol");
        // FormatNumber gives equal values one spelling, and turns -0 into 0.
        text += "," + FormatNumber(parser.Number("a number (dx)"));
        parser.Expect(TokenKind::Comma, "',' between dx and dy");
        text += "," + FormatNumber(parser.Number("a number (dy)"));
    } else if (update) {
        text += parser.DeclaredName(ContainerKinds);
    } else {
        // At least one argument is needed, and each may be none, as in `reset-coloring(a,none)`.
        text += NameArgument(parser, ContainerKinds, true);
        while (parser.AcceptPunctuation(TokenKind::Comma))
            text += "," + NameArgument(parser, ContainerKinds, true);
    }
    parser.Expect(TokenKind::RightParen, "')'");
    return text + ")";
}

std::string PlmCall(ParserCore& parser) {
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected a PLM call, got " + Describe(word));
    const std::string name(word.Text);
    // `detach` stands alone without brackets; the attach calls take exactly one argument.
    if (name == "detach") {
        parser.Next();
        return name;
    }
    if (name != "attach-a" && name != "attach-b" && name != "attach-ab")
        parser.Fail(word, "unknown PLM call '" + name +
                              "': expected attach-a, attach-b, attach-ab or detach");
    parser.Next();
    parser.Expect(TokenKind::LeftParen, ("'(' after '" + name + "'").c_str());
    // The argument is a symbol or none, so `attach-a(none)` is a valid call.
    std::string text = name + "(" + NameArgument(parser, SymbolKind, true);
    parser.Expect(TokenKind::RightParen, "')'");
    return text + ")";
}

// Reads items up to the end of the line with the given reader. An empty list has to be written as
// `-`; a line that simply stops is an error, so a forgotten list does not pass for an expectation
// of nothing.
template <class ReadOne>
std::vector<std::string> ListOf(ParserCore& parser, const char* what, ReadOne readOne) {
    std::vector<std::string> items;
    if (parser.Accept("-"))
        return items;
    if (parser.AtEnd())
        parser.Fail(parser.Peek(),
                    std::string("expected ") + what + " or '-' for none, got end of line");
    // readOne must consume at least one token or fail, otherwise this loop would not end. Event
    // and PlmCall both do.
    while (!parser.AtEnd())
        items.push_back(readOne(parser));
    return items;
}

void ReadResult(ParserCore& parser, const Token&, Statement& statement) {
    statement.Integer = ResultCode(parser);
}

void ReadFather(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    // Other stays empty when the symbol is expected to have no father.
    statement.Other = parser.DeclaredNameOrNone(ContainerKinds);
}

// Shared by `children`, `descendants` and `containers`, which differ only in the statement's kind.
// The listed names must be symbols even though the object asked about may be any container.
void ReadChildList(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    statement.Names = parser.NameList(SymbolKind);
}

void ReadBox(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    statement.Bounds = parser.ReadBox();
}

void ReadPosition(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    statement.Vector = parser.ReadPoint();
}

void ReadPoints(ParserCore& parser, const Token&, Statement& statement) {
    // Only routes are accepted here, unlike the box and area checks, which take containers.
    statement.Name = parser.DeclaredName(RouteKind);
    statement.Points = parser.ReadPoints();
}

void ReadArea(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    statement.Value = parser.Number("a number (area)");
}

// Serves both `initialized` and `super`; the kind set from the table says which one is meant.
void ReadYesNo(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(ContainerKinds);
    statement.Flag = YesNo(parser);
}

void ReadUndoSteps(ParserCore& parser, const Token&, Statement& statement) {
    statement.Integer = parser.Integer("a step count", 0, std::numeric_limits<std::int32_t>::max());
}

void ReadEvents(ParserCore& parser, const Token&, Statement& statement) {
    statement.Expected = ListOf(parser, "an event", Event);
}

void ReadPlm(ParserCore& parser, const Token&, Statement& statement) {
    // Kept so that the error below points at the symbol's name and not at what follows it.
    const Token name = parser.Peek();
    statement.Name = parser.DeclaredName(SymbolKind);
    // Depends on ReadSymbol having copied the plm flag to the declaration, and is checked before
    // the list is read.
    if (!parser.DeclarationOf(statement.Name).HasPLM)
        parser.Fail(name,
                    "'" + statement.Name + "' has no PLM component: declare it with the plm flag");
    statement.Expected = ListOf(parser, "a PLM call", PlmCall);
}

void ReadManageUpdate(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(RouteKind);
    statement.Integer = parser.Integer("a call count", 0, std::numeric_limits<std::int32_t>::max());
}

// The words after `expect`.
const StatementRule Expectations[] = {
    {"result", Op::ExpectResult, ReadResult},
    {"father", Op::ExpectFather, ReadFather},
    {"children", Op::ExpectChildren, ReadChildList},
    {"descendants", Op::ExpectDescendants, ReadChildList},
    {"containers", Op::ExpectContainers, ReadChildList},
    {"box", Op::ExpectBox, ReadBox},
    {"position", Op::ExpectPosition, ReadPosition},
    {"points", Op::ExpectPoints, ReadPoints},
    {"area", Op::ExpectArea, ReadArea},
    {"initialized", Op::ExpectInitialized, ReadYesNo},
    {"super", Op::ExpectSuper, ReadYesNo},
    {"undo-steps", Op::ExpectUndoSteps, ReadUndoSteps},
    {"events", Op::ExpectEvents, ReadEvents},
    {"plm", Op::ExpectPlm, ReadPlm},
    {"manage-update", Op::ExpectManageUpdate, ReadManageUpdate},
};

// `expect WHAT ...`: the statement takes the kind of WHAT and keeps the position of `expect`.
void ReadExpectation(ParserCore& parser, const Token&, Statement& statement) {
    // Built on the first `expect` and reused by later ones.
    static const KeywordTable Table({Expectations});
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected what to expect, got " + Describe(word));
    parser.Next();
    const StatementRule* rule = Table.Find(word.Text);
    if (!rule)
        parser.Fail(word, "unknown expectation '" + std::string(word.Text) + "'");
    // Set before the reader runs, since one reader can serve several kinds. The statement's
    // position is not touched, and the reader is given the word after `expect` as its token.
    statement.Kind = rule->Kind;
    rule->Read(parser, word, statement);
}

// The kind here is provisional: ReadExpectation replaces it with that of the expectation it finds,
// or fails.
const StatementRule Rules[] = {{"expect", Op::ExpectResult, ReadExpectation}};

}  // namespace

std::span<const StatementRule> ExpectationRules() {
    return Rules;
}

}  // namespace veldock::internal
