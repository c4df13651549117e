// The `expect` statements, with the canonical spelling of expected events and PLM calls.
#include <limits>
#include <string>

#include "script/Numbers.h"
#include "script/internal/ParserCore.h"

namespace veldock::internal {
namespace {

struct NamedCode {
    const char* Name;
    std::int64_t Value;
};

// The failure codes are positive here, since they are held in 64 bits; ResultCode folds them to
// the signed 32-bit form.
const NamedCode NamedCodes[] = {
    {"S_OK", 0},
    {"S_FALSE", 1},
    {"E_FAIL", 0x80004005},
    {"E_INVALIDARG", 0x80070057},
};

// Brings every spelling of a code to one signed 32-bit value. E_FAIL is 0x80004005, or 2147500037,
// and becomes -2147467259.
std::int64_t ResultCode(ParserCore& parser) {
    for (const auto& code : NamedCodes)
        if (parser.Accept(code.Name))
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(code.Value));
    // The range joins the signed and the unsigned 32-bit ranges, so 0x80004005 and -2147467259 are
    // both accepted and give the same result.
    const std::int64_t value =
        parser.Integer("a result code", std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool YesNo(ParserCore& parser) {
    return parser.ExpectChoice({"yes", "no"}) == 0;
}

// Reads one object name as it appears inside an event or a PLM call. DeclaredNameOrNone reports
// "none" as an empty name, which is turned back into the word here so that the text shows it.
std::string NameArgument(ParserCore& parser, unsigned kinds, bool noneAllowed) {
    const std::string name =
        noneAllowed ? parser.DeclaredNameOrNone(kinds) : parser.DeclaredName(kinds);
    return name.empty() ? "none" : name;
}

// One `move(a,1,2)`-style event, in its canonical spelling.
std::string Event(ParserCore& parser) {
    // Peeked rather than consumed, so that a failure can be reported at this word.
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected an event, got " + Describe(word));
    const std::string name(word.Text);
    const bool move = name == "move" || name == "end-move";
    const bool update = name == "begin-update" || name == "end-update";
    const bool coloring = name == "reset-coloring";
    if (!move && !update && !coloring)
        parser.Fail(word, "unknown event '" + name +
                              "': expected move, end-move, begin-update, end-update or "
                              "reset-coloring");
    parser.Next();
    // The message is built in a temporary string that lives until the call ends, so passing its
    // c_str() is fine.
    parser.Expect(TokenKind::LeftParen, ("'(' after '" + name + "'").c_str());
    std::string text = name + "(";
    if (move) {
        text += parser.DeclaredName(SymbolKind);
        parser.Expect(TokenKind::Comma, "',' after the symbol");
        // Numbers are formatted again rather than copied, so "move(a, 1.0, 2)" and "move(a,1,2)"
        // both become "move(a,1,2)".
        text += "," + FormatNumber(parser.Number("a number (dx)"));
        parser.Expect(TokenKind::Comma, "',' between dx and dy");
        text += "," + FormatNumber(parser.Number("a number (dy)"));
    } else if (update) {
        text += parser.DeclaredName(ContainerKinds);
    } else {
        // Takes one or more names, each of which may be "none": "reset-coloring(none, b)" becomes
        // "reset-coloring(none,b)".
        text += NameArgument(parser, ContainerKinds, true);
        while (parser.AcceptPunctuation(TokenKind::Comma))
            text += "," + NameArgument(parser, ContainerKinds, true);
    }
    parser.Expect(TokenKind::RightParen, "')'");
    return text + ")";
}

// Reads one PLM call into its canonical text. "detach" stands alone without parentheses; the
// attach forms take exactly one symbol or "none", as in "attach-a(none)".
std::string PlmCall(ParserCore& parser) {
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected a PLM call, got " + Describe(word));
    const std::string name(word.Text);
    if (name == "detach") {
        parser.Next();
        return name;
    }
    if (name != "attach-a" && name != "attach-b" && name != "attach-ab")
        parser.Fail(word, "unknown PLM call '" + name +
                              "': expected attach-a, attach-b, attach-ab or detach");
    parser.Next();
    parser.Expect(TokenKind::LeftParen, ("'(' after '" + name + "'").c_str());
    std::string text = name + "(" + NameArgument(parser, SymbolKind, true);
    parser.Expect(TokenKind::RightParen, "')'");
    return text + ")";
}

// Reads items up to the end of the line with no separator between them. Each call of readOne must
// consume at least one token, or the loop would not end.
template <class ReadOne>
std::vector<std::string> ListOf(ParserCore& parser, const char* what, ReadOne readOne) {
    std::vector<std::string> items;
    // A lone "-" means an empty list. Anything written after it is left for the caller's
    // end-of-line check to refuse.
    if (parser.Accept("-"))
        return items;
    // An empty list has to be written out, so a forgotten one is an error and not an expectation
    // of nothing.
    if (parser.AtEnd())
        parser.Fail(parser.Peek(),
                    std::string("expected ") + what + " or '-' for none, got end of line");
    while (!parser.AtEnd())
        items.push_back(readOne(parser));
    return items;
}

Statement Make(Op kind, const Token& word) {
    Statement statement;
    statement.Kind = kind;
    statement.Pos = word.Pos;
    return statement;
}

}  // namespace

// Reads the word after `expect` and fills only the fields that its kind uses. The statement takes
// the position of `expect` itself, while an error about the next word points at that word.
Statement ParseExpectation(ParserCore& parser, const Token& expect) {
    const Token word = parser.Peek();
    if (word.Kind != TokenKind::Word)
        parser.Fail(word, "expected what to expect, got " + Describe(word));
    const std::string what(word.Text);
    parser.Next();
    // ExpectResult is just the starting kind; every other accepted branch must overwrite it.
    Statement statement = Make(Op::ExpectResult, expect);
    if (what == "result") {
        statement.Integer = ResultCode(parser);
    } else if (what == "father") {
        statement.Kind = Op::ExpectFather;
        statement.Name = parser.DeclaredName(SymbolKind);
        // Other stays empty when the line says "none", which is how a symbol without a father is
        // expected.
        statement.Other = parser.DeclaredNameOrNone(ContainerKinds);
    } else if (what == "children" || what == "descendants" || what == "containers") {
        // The three queries share one form, a container followed by a list of symbols, and differ
        // only in the kind.
        statement.Kind = what == "children"      ? Op::ExpectChildren
                         : what == "descendants" ? Op::ExpectDescendants
                                                 : Op::ExpectContainers;
        statement.Name = parser.DeclaredName(ContainerKinds);
        statement.Names = parser.NameList(SymbolKind);
    } else if (what == "box") {
        statement.Kind = Op::ExpectBox;
        statement.Name = parser.DeclaredName(ContainerKinds);
        statement.Bounds = parser.ReadBox();
    } else if (what == "position") {
        statement.Kind = Op::ExpectPosition;
        statement.Name = parser.DeclaredName(SymbolKind);
        statement.Vector = parser.ReadPoint();
    } else if (what == "points") {
        statement.Kind = Op::ExpectPoints;
        statement.Name = parser.DeclaredName(RouteKind);
        statement.Points = parser.ReadPoints();
    } else if (what == "area") {
        statement.Kind = Op::ExpectArea;
        statement.Name = parser.DeclaredName(ContainerKinds);
        statement.Value = parser.Number("a number (area)");
    } else if (what == "initialized" || what == "super") {
        // Both read yes or no into Flag, where "yes" is true.
        statement.Kind = what == "super" ? Op::ExpectSuper : Op::ExpectInitialized;
        statement.Name = parser.DeclaredName(ContainerKinds);
        statement.Flag = YesNo(parser);
    } else if (what == "undo-steps") {
        statement.Kind = Op::ExpectUndoSteps;
        // The lower bound refuses negative counts, and the upper one keeps the value within 32
        // bits.
        statement.Integer =
            parser.Integer("a step count", 0, std::numeric_limits<std::int32_t>::max());
    } else if (what == "events") {
        statement.Kind = Op::ExpectEvents;
        // Events are stored as canonical text, in the order written.
        statement.Expected = ListOf(parser, "an event", Event);
    } else if (what == "plm") {
        statement.Kind = Op::ExpectPlm;
        // Kept before the name is consumed, so that the missing component can be reported at the
        // name and not at what follows it.
        const Token name = parser.Peek();
        statement.Name = parser.DeclaredName(SymbolKind);
        // Checked against the symbol's declaration, so the mistake shows up while parsing and not
        // when the scenario runs.
        if (!parser.DeclarationOf(statement.Name).HasPLM)
            parser.Fail(name, "'" + statement.Name +
                                  "' has no PLM component: declare it with the plm flag");
        statement.Expected = ListOf(parser, "a PLM call", PlmCall);
    } else if (what == "manage-update") {
        statement.Kind = Op::ExpectManageUpdate;
        statement.Name = parser.DeclaredName(RouteKind);
        statement.Integer =
            parser.Integer("a call count", 0, std::numeric_limits<std::int32_t>::max());
    } else {
        parser.Fail(word, "unknown expectation '" + what + "'");
    }
    // Shared by all branches, so extra words after a complete expectation are refused whatever its
    // kind.
    parser.ExpectEnd();
    return statement;
}

}  // namespace veldock::internal
