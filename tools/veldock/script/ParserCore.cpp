/*
 * Walks a cursor over the tokens of one statement line and keeps the names a scenario has declared
 * so far. The reading methods look at the current token, move past it when it fits and otherwise
 * throw ParseFailure, which ScriptParser::Parse catches. Names stand in Declared in the order of
 * their declaration and ByName leads from a name to its entry number there, so the two must change
 * together. StartPiece comes before a piece's lines and StartLine before each line is read; after
 * a failure, Forget takes the piece's names back out.
 */
#include "script/internal/ParserCore.h"

#include <utility>

#include "script/Numbers.h"

namespace veldock::internal {

bool IsName(std::string_view text) {
    if (text.empty())
        return false;
    // The rule for the first character keeps numbers, and the lone '-' that NameList reads as an
    // empty list, from passing as names.
    const char first = text.front();
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_'))
        return false;
    for (const char c : text)
        if (c == '+')
            return false;
    return true;
}

std::string KindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::View:
        return "a view";
    case ObjectKind::Symbol:
        return "a symbol";
    case ObjectKind::Port:
        return "a port";
    case ObjectKind::Route:
        return "a route";
    }
    return "an object";
}

namespace {

// Lists the kinds whose bits are set, for error messages. With the symbol, view and port bits set,
// i = 1 adds ", " and i = 2, the last part, adds " or ", giving "a symbol, a view or a port".
std::string MaskName(unsigned kinds) {
    std::vector<std::string> parts;
    if (kinds & SymbolKind)
        parts.push_back("a symbol");
    if (kinds & ViewKind)
        parts.push_back("a view");
    if (kinds & PortKind)
        parts.push_back("a port");
    if (kinds & RouteKind)
        parts.push_back("a route");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " or " : ", ";
        text += parts[i];
    }
    return text;
}

unsigned MaskOf(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::View:
        return ViewKind;
    case ObjectKind::Symbol:
        return SymbolKind;
    case ObjectKind::Port:
        return PortKind;
    case ObjectKind::Route:
        return RouteKind;
    }
    // No bits, so a value outside the enumerators fits no mask in DeclaredName.
    return 0;
}

}  // namespace

// Swapping hands the caller the previous line's vector, whose storage it can fill again after
// clearing it. The list must not be empty, since Peek falls back on its last token.
void ParserCore::StartLine(std::vector<Token>& tokens) {
    Tokens.swap(tokens);
    At = 0;
}

const Token& ParserCore::Peek(std::size_t ahead) const {
    const std::size_t index = At + ahead;
    return index < Tokens.size() ? Tokens[index] : Tokens.back();
}

// The cursor stops at the last token: with 3 tokens At goes 0, 1, 2 and then stays at 2. The
// reference points into Tokens, so it outlives the move and holds until the next StartLine.
const Token& ParserCore::Next() {
    const Token& token = Peek();
    if (At + 1 < Tokens.size())
        ++At;
    return token;
}

// Moves on only when the word matches, so a caller can try several alternatives at the same
// position.
bool ParserCore::Accept(std::string_view word) {
    if (Peek().Kind != TokenKind::Word || Peek().Text != word)
        return false;
    Next();
    return true;
}

bool ParserCore::AcceptPunctuation(TokenKind kind) {
    if (Peek().Kind != kind)
        return false;
    Next();
    return true;
}

void ParserCore::Fail(const Token& at, std::string message) const {
    Fail(at.Pos, std::move(message));
}

// Always throws, so the readers that end in a call to it return nothing on that path.
void ParserCore::Fail(SourcePos at, std::string message) const {
    throw ParseFailure{SyntaxError{at, std::move(message)}};
}

void ParserCore::Expect(TokenKind kind, const char* what) {
    if (Peek().Kind != kind)
        Fail(Peek(), std::string("expected ") + what + ", got " + Describe(Peek()));
    Next();
}

void ParserCore::ExpectWord(std::string_view word) {
    if (!Accept(word))
        Fail(Peek(), "expected '" + std::string(word) + "', got " + Describe(Peek()));
}

// Returns the zero-based position of the accepted word in the caller's list, so reordering that
// list changes what the result means.
std::size_t ParserCore::ExpectChoice(std::initializer_list<std::string_view> words) {
    std::size_t index = 0;
    for (const auto word : words) {
        if (Accept(word))
            return index;
        ++index;
    }
    std::string list;
    index = 0;
    for (const auto word : words) {
        if (index > 0)
            list += index + 1 == words.size() ? " or " : ", ";
        list += "'" + std::string(word) + "'";
        ++index;
    }
    Fail(Peek(), "expected " + list + ", got " + Describe(Peek()));
}

void ParserCore::ExpectEnd() {
    if (!AtEnd())
        Fail(Peek(), "unexpected " + Describe(Peek()) + " after the end of the statement");
}

std::string ParserCore::NewName(ObjectKind kind) {
    const Token& token = Peek();
    if (token.Kind != TokenKind::Word)
        Fail(token, "expected a name, got " + Describe(token));
    if (!IsName(token.Text))
        Fail(token, "'" + std::string(token.Text) + "' is not a valid name");
    std::string name(token.Text);
    // DeclaredNameOrNone reads this word as no object, so an object of that name could not be
    // referred to there.
    if (name == "none")
        Fail(token, "'none' is reserved and cannot name an object");
    if (const Declaration* known = Find(name))
        Fail(token, "'" + name + "' is already declared at line " + std::to_string(known->Line));
    Next();
    // The entry goes in first because its position is the number the index stores. The name counts
    // as declared from here on, even if the rest of its line fails; Forget then removes it.
    Declared.push_back({name, Declaration{kind, token.Pos.Line, false}});
    ByName.Insert(Declared.back().Name, static_cast<std::uint32_t>(Declared.size() - 1));
    return name;
}

Declaration* ParserCore::Find(std::string_view name) {
    // The index deals in entry numbers and reads names through the lambda. The pointer returned
    // leads into Declared, so a later NewName, which may grow that vector, can leave it dangling.
    const std::uint32_t at = ByName.Find(
        name, [this](std::uint32_t entry) { return std::string_view(Declared[entry].Name); });
    return at == FlatIndex<std::string_view>::None ? nullptr : &Declared[at].Of;
}

void ParserCore::StartPiece(std::size_t lines) {
    // Entries from here on belong to the new piece, and Forget removes exactly those.
    PieceStart = Declared.size();
    ByName.Reserve(Declared.size() + lines);
}

void ParserCore::Forget() {
    const auto nameAt = [this](std::uint32_t entry) {
        return std::string_view(Declared[entry].Name);
    };
    while (Declared.size() > PieceStart) {
        // The index must let go of the name before the entry is popped, because nameAt reads
        // Declared[entry]. With PieceStart 5 and 7 entries held, entry 6 goes first, then entry 5.
        ByName.Erase(Declared.back().Name, nameAt);
        Declared.pop_back();
    }
}

std::string ParserCore::DeclaredName(unsigned kinds) {
    const Token& token = Peek();
    if (token.Kind != TokenKind::Word)
        Fail(token, "expected " + MaskName(kinds) + ", got " + Describe(token));
    const Declaration* found = Find(token.Text);
    if (!found) {
        // A word that could not be a name, such as a number, is reported as the wrong sort of
        // token rather than as undeclared.
        if (!IsName(token.Text))
            Fail(token, "expected " + MaskName(kinds) + ", got " + Describe(token));
        Fail(token, "'" + std::string(token.Text) + "' is not declared");
    }
    // kinds is a set of bits, and one shared bit is enough. A route where a symbol or a view is
    // wanted shares none and fails.
    if (!(MaskOf(found->Kind) & kinds))
        Fail(token, "'" + std::string(token.Text) + "' is " + KindName(found->Kind) +
                        ", expected " + MaskName(kinds));
    std::string name(token.Text);
    Next();
    return name;
}

std::string ParserCore::DeclaredNameOrNone(unsigned kinds) {
    // The empty string stands for no object; it cannot be mistaken for a name, since IsName
    // rejects empty text.
    if (Accept("none"))
        return {};
    return DeclaredName(kinds);
}

std::vector<std::string> ParserCore::NameList(unsigned kinds) {
    std::vector<std::string> names;
    if (Accept("-"))
        return names;
    // An empty list has to be written as '-', so a list left out by mistake is an error.
    if (AtEnd())
        Fail(Peek(), "expected " + MaskName(kinds) + " or '-' for none, got end of line");
    while (!AtEnd())
        names.push_back(DeclaredName(kinds));
    return names;
}

// The name must already be declared, as one returned by NewName or DeclaredName is; Find's result
// is dereferenced without a check.
Declaration& ParserCore::DeclarationOf(std::string_view name) {
    return *Find(name);
}

double ParserCore::Number(const char* what) {
    const Token& token = Peek();
    if (token.Kind == TokenKind::Word)
        if (const auto value = ParseNumber(token.Text)) {
            Next();
            return *value;
        }
    Fail(token, std::string("expected ") + what + ", got " + Describe(token));
}

std::int64_t ParserCore::Integer(const char* what, std::int64_t low, std::int64_t high) {
    const Token& token = Peek();
    if (token.Kind == TokenKind::Word)
        if (const auto value = ParseInteger(token.Text)) {
            // Both bounds are allowed values. An integer outside them gets its own message, while
            // a word that is no integer falls through to the "expected" error below.
            if (*value < low || *value > high)
                Fail(token, "integer " + std::string(token.Text) + " is out of range");
            Next();
            return *value;
        }
    Fail(token, std::string("expected ") + what + ", got " + Describe(token));
}

Box ParserCore::ReadBox() {
    Box box;
    box.Min1 = Number("a number (min1)");
    Expect(TokenKind::Comma, "',' in a box MIN1,MAX1,MIN2,MAX2");
    box.Max1 = Number("a number (max1)");
    Expect(TokenKind::Comma, "',' in a box MIN1,MAX1,MIN2,MAX2");
    box.Min2 = Number("a number (min2)");
    Expect(TokenKind::Comma, "',' in a box MIN1,MAX1,MIN2,MAX2");
    box.Max2 = Number("a number (max2)");
    return box;
}

Point ParserCore::ReadPoint() {
    Point point;
    point.X = Number("a number (x)");
    Expect(TokenKind::Comma, "',' between x and y");
    point.Y = Number("a number (y)");
    return point;
}

// At least one point is needed, and a semicolon demands another: "1,2;3,4" gives two points, while
// "1,2;" fails in ReadPoint.
std::vector<Point> ParserCore::ReadPoints() {
    std::vector<Point> points{ReadPoint()};
    while (AcceptPunctuation(TokenKind::Semicolon))
        points.push_back(ReadPoint());
    return points;
}

}  // namespace veldock::internal
