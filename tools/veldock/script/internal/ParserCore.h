// The parser's working state, shared by the files that parse the statement families: the
// tokens of the current line with a cursor, the names declared so far, and the helpers that
// read one element of the grammar or throw the error at the token that breaks it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "script/Ast.h"
#include "script/FlatIndex.h"
#include "script/Lexer.h"

namespace veldock::internal {

// Thrown by the helpers; caught once per file by ParseScript.
struct ParseFailure {
    SyntaxError Error;
};

// Which kinds of object a name may stand for at one place of a statement.
enum KindMask : unsigned {
    ViewKind = 1u << 0,
    SymbolKind = 1u << 1,
    PortKind = 1u << 2,
    RouteKind = 1u << 3,
    ContainerKinds = ViewKind | SymbolKind,
    AnyKind = ViewKind | SymbolKind | PortKind | RouteKind,
};

struct Declaration {
    ObjectKind Kind = ObjectKind::Symbol;
    int Line = 0;
    bool HasPLM = false;
};

class ParserCore {
public:
    // Takes the line's tokens, handing back the previous line's in their place.
    void StartLine(std::vector<Token>& tokens);

    const Token& Peek(std::size_t ahead = 0) const;
    const Token& Next();
    bool AtEnd() const { return Peek().Kind == TokenKind::End; }
    // True and consumed when the next token is this word.
    bool Accept(std::string_view word);
    bool AcceptPunctuation(TokenKind kind);

    [[noreturn]] void Fail(const Token& at, std::string message) const;
    [[noreturn]] void Fail(SourcePos at, std::string message) const;

    void Expect(TokenKind kind, const char* what);
    void ExpectWord(std::string_view word);
    // One of the given words; gives its index.
    std::size_t ExpectChoice(std::initializer_list<std::string_view> words);
    void ExpectEnd();

    std::string NewName(ObjectKind kind);
    std::string DeclaredName(unsigned kinds);
    // A declared name of those kinds, or `none` (then empty).
    std::string DeclaredNameOrNone(unsigned kinds);
    // `-` for an empty list, else one or more declared names up to the end of the line.
    std::vector<std::string> NameList(unsigned kinds);
    // The declaration of a name declared before.
    Declaration& DeclarationOf(std::string_view name);

    double Number(const char* what);
    std::int64_t Integer(const char* what, std::int64_t low, std::int64_t high);
    Box ReadBox();
    Point ReadPoint();
    std::vector<Point> ReadPoints();

    std::string CurrentView;
    // Starts a piece of about this many lines: the names it declares can be taken back.
    void StartPiece(std::size_t lines);
    // Takes back out the names NewName declared since the piece started.
    void Forget();

private:
    struct NamedDeclaration {
        std::string Name;
        Declaration Of;
    };
    // Null for a name not declared.
    Declaration* Find(std::string_view name);

    // Every name declared, in declaration order, where it stays while more are declared.
    std::deque<NamedDeclaration> Declared;
    FlatIndex<std::string_view> ByName;
    std::size_t PieceStart = 0;
    std::vector<Token> Tokens;
    std::size_t At = 0;
};

bool IsName(std::string_view text);
std::string KindName(ObjectKind kind);

}  // namespace veldock::internal
