// The declarations, the host actions and the undoable host edits.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "script/internal/StatementRules.h"

namespace veldock::internal {
namespace {

// A flag carries no value of its own; Set turns on what the word implies, which can be more than
// one trait.
struct SymbolFlag {
    std::string_view Word;
    void (*Set)(SymbolTraits& traits);
};

const SymbolFlag SymbolFlags[] = {
    {"candidate", [](SymbolTraits& traits) { traits.Candidate = true; }},
    {"veto", [](SymbolTraits& traits) { traits.Veto = true; }},
    {"kindA", [](SymbolTraits& traits) { traits.KindA = true; }},
    {"kindB", [](SymbolTraits& traits) { traits.KindB = true; }},
    {"2d", [](SymbolTraits& traits) { traits.Has2D = true; }},
    // a PLM component lives on the 2-D part
    {"plm", [](SymbolTraits& traits) { traits.HasPLM = traits.Has2D = true; }},
};

// The entry of a small table of words; null when none has that word.
template <class Entry, std::size_t Size>
const Entry* FindWord(const Entry (&table)[Size], std::string_view word) {
    // The pointer leads into the table itself, not to a copy; BitOf needs that to work out the
    // index. The search is linear and case-sensitive.
    for (const Entry& entry : table)
        if (entry.Word == word)
            return &entry;
    return nullptr;
}

// The lexer also makes words of numbers and signs, so the kind alone does not suffice and IsName
// must agree. The token is only peeked at until it has passed both checks.
std::string LateTypeName(ParserCore& parser) {
    const Token& token = parser.Peek();
    if (token.Kind != TokenKind::Word || !IsName(token.Text))
        parser.Fail(token, "expected a late type name, got " + Describe(token));
    parser.Next();
    return std::string(token.Text);
}

// The double-quoted string of an option.
std::string QuotedText(ParserCore& parser, const char* option) {
    // Kept as a copy, since the token is consumed before its kind is checked and the message still
    // needs its position.
    const Token text = parser.Next();
    if (text.Kind != TokenKind::String)
        parser.Fail(text,
                    "expected a double-quoted " + std::string(option) + ", got " + Describe(text));
    return StringValue(text);
}

// An option `WORD=` of `symbol` and `create`; reads the value after the `=`. self is the name
// the statement declares.
struct SymbolOption {
    std::string_view Word;
    // Starts at the first token after the `=` and must consume the whole value, or SymbolOptions
    // would take the rest for the next option.
    void (*Read)(ParserCore& parser, SymbolSpec& spec, const std::string& self);
};

// The readers only store what they read; SymbolOptions applies defaults and demands `type` and
// `box` after the last option, so options may come in any order. An entry's place in the table is
// also its bit in optionsGiven.
const SymbolOption SymbolOptionRules[] = {
    {"type", [](ParserCore& parser, SymbolSpec& spec,
                const std::string&) { spec.LateType = LateTypeName(parser); }},
    {"box", [](ParserCore& parser, SymbolSpec& spec,
               const std::string&) { spec.Bounds = parser.ReadBox(); }},
    {"pos",
     [](ParserCore& parser, SymbolSpec& spec, const std::string&) {
         spec.Position = parser.ReadPoint();
         // Tells a written `pos=` from an absent one, which the point's value cannot do: `pos=0,0`
         // must not be replaced by the corner of the box.
         spec.HasPosition = true;
     }},
    {"view", [](ParserCore& parser, SymbolSpec& spec,
                const std::string&) { spec.View = parser.DeclaredName(ViewKind); }},
    {"label", [](ParserCore& parser, SymbolSpec& spec,
                 const std::string&) { spec.Label = QuotedText(parser, "label"); }},
    {"file-note", [](ParserCore& parser, SymbolSpec& spec,
                     const std::string&) { spec.FileNote = QuotedText(parser, "file-note"); }},
    {"file-parent",
     [](ParserCore& parser, SymbolSpec& spec, const std::string& self) {
         // Peeked before DeclaredName moves on, so that the error can point at the name.
         const Token at = parser.Peek();
         spec.FileParent = parser.DeclaredName(ContainerKinds);
         // ReadSymbol takes the new name before it reads the options, so the statement's own name
         // can turn up here and has to be refused.
         if (spec.FileParent == self)
             parser.Fail(at, "'" + self + "' cannot be its own file parent");
     }},
};

// The bit of a table's entry in a set of the entries a statement gave.
template <class Entry, std::size_t Size>
std::uint32_t BitOf(const Entry (&table)[Size], const Entry* entry) {
    // A set of entries is held in 32 bits; a larger table would shift past the width of the type.
    static_assert(Size <= 32);
    // The pointer difference is the entry's index: `plm`, sixth in SymbolFlags, gives 1 << 5 = 32.
    // The entry must be from this very table and not null.
    return std::uint32_t{1} << (entry - table);
}

// The options and flags of `symbol` and `create`, up to the end of the line.
SymbolSpec SymbolOptions(ParserCore& parser, const Token& statement, const std::string& self) {
    // Works in two stages: the loop reads flags and options in any order, then the code after it
    // checks the required ones and fills in the view and position. self is the name being declared
    // and is passed on to the option readers.
    SymbolSpec spec;
    // Flags and options have separate sets, because both tables number their bits from zero.
    std::uint32_t flagsGiven = 0;
    std::uint32_t optionsGiven = 0;
    // True when the entry's bit was not set yet; sets it.
    const auto first = [](std::uint32_t& given, std::uint32_t bit) {
        // exchange stores the new set and returns the old one. With given 1 and bit 4 the old set
        // lacks the bit, so the result is true and given becomes 5; a second call finds the bit
        // and gives false.
        return !(std::exchange(given, given | bit) & bit);
    };
    // Puts the statement's own word in the messages, as `symbol` and `create` share this function.
    const auto what = [&statement] { return "'" + std::string(statement.Text) + "'"; };
    while (!parser.AtEnd()) {
        const Token key = parser.Peek();
        if (key.Kind != TokenKind::Word)
            parser.Fail(key, "expected an option or a flag, got " + Describe(key));
        const std::string_view word = key.Text;
        // The token after the word decides which table is searched. `box` without its `=` is
        // therefore reported as an unknown flag, and `veto=` as an unknown option.
        if (parser.Peek(1).Kind != TokenKind::Equals) {
            const SymbolFlag* flag = FindWord(SymbolFlags, word);
            if (!flag)
                parser.Fail(key, "unknown flag '" + std::string(word) + "' for " + what());
            // Repeats are counted by word, not by trait: `plm 2d` is accepted although both set
            // Has2D.
            if (!first(flagsGiven, BitOf(SymbolFlags, flag)))
                parser.Fail(key, "flag '" + std::string(word) + "' given twice");
            // The pointer is not null here, because Fail does not return to its caller.
            flag->Set(spec.Traits);
            parser.Next();
            continue;
        }
        const SymbolOption* option = FindWord(SymbolOptionRules, word);
        if (!option)
            parser.Fail(key, "unknown option '" + std::string(word) + "=' for " + what());
        if (!first(optionsGiven, BitOf(SymbolOptionRules, option)))
            parser.Fail(key, "option '" + std::string(word) + "=' given twice");
        // Two tokens are passed, the word and its `=`, so that Read begins at the value.
        parser.Next();
        parser.Next();
        option->Read(parser, spec, self);
    }
    const auto given = [&](std::string_view option) {
        // The name must be one of the table's words, since FindWord's result goes to BitOf without
        // a null check.
        return optionsGiven & BitOf(SymbolOptionRules, FindWord(SymbolOptionRules, option));
    };
    // The loop has stopped at the End token, so a missing option is reported at the end of the
    // line.
    if (!given("type"))
        parser.Fail(parser.Peek(), what() + " needs type=LATETYPE");
    if (!given("box"))
        parser.Fail(parser.Peek(), what() + " needs box=MIN1,MAX1,MIN2,MAX2");
    // Falls back to the latest `view` statement only when no `view=` was given. With neither, the
    // error points at the statement's first word.
    if (spec.View.empty())
        spec.View = parser.CurrentView;
    if (spec.View.empty())
        parser.Fail(statement, "no view declared yet: declare one with 'view NAME' first");
    // Has to wait until the box is known: `box=0,10,5,8` without `pos=` puts the position at 0,5.
    if (!spec.HasPosition)
        spec.Position = Point{spec.Bounds.Min1, spec.Bounds.Min2};
    return spec;
}

void ReadView(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.NewName(ObjectKind::View);
    statement.ViewType = "ZULMemDIFView";
    // Both tokens are checked before anything is consumed, so a word without `=` is left unread.
    if (parser.Peek().Kind == TokenKind::Word && parser.Peek(1).Kind == TokenKind::Equals) {
        const Token key = parser.Peek();
        if (key.Text != "type")
            parser.Fail(key, "unknown option '" + std::string(key.Text) + "=' for 'view'");
        parser.Next();
        parser.Next();
        statement.ViewType = LateTypeName(parser);
    }
    // Later `symbol`, `create` and `route` lines take this view by default, until another `view`
    // replaces it.
    parser.CurrentView = statement.Name;
}

void ReadSymbol(ParserCore& parser, const Token& word, Statement& statement) {
    statement.Name = parser.NewName(ObjectKind::Symbol);
    statement.Symbol = SymbolOptions(parser, word, statement.Name);
    // Copied to the declaration so that ReadPlm can refuse a symbol without the component. The
    // traits are complete only after the options, hence the order.
    parser.DeclarationOf(statement.Name).HasPLM = statement.Symbol.Traits.HasPLM;
}

void ReadPort(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.NewName(ObjectKind::Port);
    parser.ExpectWord("on");
    // The symbol must have been declared on an earlier line for its name to be found.
    statement.Other = parser.DeclaredName(SymbolKind);
}

// An end is a port or another route; `-` stands for no object and gives an empty name. The lexer
// delivers a lone `-` as a word, which is why Accept can match it.
std::string RouteEnd(ParserCore& parser) {
    if (parser.Accept("-"))
        return {};
    return parser.DeclaredName(PortKind | RouteKind);
}

void ReadRoute(ParserCore& parser, const Token& word, Statement& statement) {
    // A route has no `view=` option, so there must be a current view; this is checked before the
    // name is taken.
    if (parser.CurrentView.empty())
        parser.Fail(word, "no view declared yet: declare one with 'view NAME' first");
    statement.Name = parser.NewName(ObjectKind::Route);
    // Of the Symbol part a route sets just the view.
    statement.Symbol.View = parser.CurrentView;
    parser.ExpectWord("from");
    statement.Other = RouteEnd(parser);
    parser.ExpectWord("to");
    statement.Third = RouteEnd(parser);
    // Remembered for the message; `points` and its `=` are separate tokens and are checked one
    // after the other.
    const Token points = parser.Peek();
    if (!parser.Accept("points"))
        parser.Fail(points, "expected 'points=', got " + Describe(points));
    parser.Expect(TokenKind::Equals, "'=' after 'points'");
    statement.Points = parser.ReadPoints();
    // Identifiers are optional; without them PointIds stays empty.
    if (!parser.Accept("ids"))
        return;
    parser.Expect(TokenKind::Equals, "'=' after 'ids'");
    // Kept so that a wrong count is reported at the first identifier.
    const Token first = parser.Peek();
    statement.PointIds.push_back(parser.Number("a point identifier"));
    while (parser.AcceptPunctuation(TokenKind::Semicolon))
        statement.PointIds.push_back(parser.Number("a point identifier"));
    // One identifier is required for each point: `ids=1;2` with three points is an error.
    if (statement.PointIds.size() != statement.Points.size())
        parser.Fail(first, "ids= gives " + std::to_string(statement.PointIds.size()) +
                               " identifiers for " + std::to_string(statement.Points.size()) +
                               " points");
}

void ReadAttach(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    parser.ExpectWord("to");
    statement.Other = parser.DeclaredName(SymbolKind);
}

void ReadDrag(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    parser.ExpectWord("by");
    statement.Vector = parser.ReadPoint();
}

// Shared by `set` and `modify`. They accept different words at this place, so the caller passes
// the start of the message.
void ReadBoxChange(ParserCore& parser, Statement& statement, const char* expected) {
    const Token key = parser.Peek();
    if (!parser.Accept("box"))
        parser.Fail(key, std::string(expected) + ", got " + Describe(key));
    parser.Expect(TokenKind::Equals, "'=' after 'box'");
    statement.Bounds = parser.ReadBox();
}

void ReadSet(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    ReadBoxChange(parser, statement, "expected 'box='");
}

// The table enters this as ModifyBox with a new box in Bounds; `by` turns it into ModifyBy with an
// offset in Vector.
void ReadModify(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(SymbolKind);
    if (!parser.Accept("by")) {
        ReadBoxChange(parser, statement, "expected 'box=' or 'by'");
        return;
    }
    statement.Kind = Op::ModifyBy;
    statement.Vector = parser.ReadPoint();
}

void ReadPublisher(ParserCore& parser, const Token&, Statement& statement) {
    // The index of the word is cast straight to the enum, so this list must keep the order of
    // PublisherMode's values.
    statement.Mode = static_cast<PublisherMode>(parser.ExpectChoice({"on", "off", "null"}));
}

void ReadFailAllocations(ParserCore& parser, const Token&, Statement& statement) {
    statement.Flag = parser.ExpectChoice({"after", "off"}) == 0;
    // The count follows `after` only and may be zero; `off` takes no number.
    if (statement.Flag)
        statement.Integer =
            parser.Integer("a count of allocations", 0, std::numeric_limits<std::int32_t>::max());
}

// Integer marks the reentrant form and Flag holds on or off. `listener on` gives 0 and true;
// `listener reentrant off` has choice 2, reads a second word, and gives 1 and false.
void ReadListener(ParserCore& parser, const Token&, Statement& statement) {
    const int choice = parser.ExpectChoice({"on", "off", "reentrant"});
    statement.Integer = choice == 2 ? 1 : 0;
    statement.Flag = choice == 2 ? parser.ExpectChoice({"on", "off"}) == 0 : choice == 0;
}

void ReadNothing(ParserCore&, const Token&, Statement&) {}

// `symbol` and `create` have the same syntax and share a reader; only the kind keeps them apart
// afterwards.
const StatementRule Rules[] = {
    {"view", Op::DeclareView, ReadView},
    {"symbol", Op::DeclareSymbol, ReadSymbol},
    {"create", Op::Create, ReadSymbol},
    {"port", Op::DeclarePort, ReadPort},
    {"route", Op::DeclareRoute, ReadRoute},
    {"attach", Op::Attach, ReadAttach},
    {"drag", Op::Drag, ReadDrag},
    {"set", Op::SetBox, ReadSet},
    {"modify", Op::ModifyBox, ReadModify},
    {"publisher", Op::Publisher, ReadPublisher},
    {"fail-allocations", Op::FailAllocations, ReadFailAllocations},
    {"listener", Op::Listener, ReadListener},
    {"delete", Op::Delete, ReadName<SymbolKind>},
    {"undo", Op::Undo, ReadNothing},
    {"redo", Op::Redo, ReadNothing},
};

}  // namespace

std::span<const StatementRule> DeclarationRules() {
    return Rules;
}

}  // namespace veldock::internal
