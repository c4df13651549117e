// Splits one line of a scenario into tokens, each with the column where it starts.
//
// A word is a run of letters, digits and `_ . + -`; whether it is a name, a number or a
// keyword is the parser's business, since that depends on where it stands. A string is
// double-quoted, with `\"` and `\\` as its only escapes. The punctuation is `, ; = ( )`;
// `#` ends the line outside a string. Any other character is an error at its column.
//
//   std::vector<Token> tokens;
//   if (auto error = LexLine("symbol A box=0,1,0,1", 3, tokens)) report(*error);
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "script/Diagnostic.h"

namespace veldock {

enum class TokenKind { Word, String, Comma, Semicolon, Equals, LeftParen, RightParen, End };

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string_view Text;  // points into the line, quotes included; "end of line" for End
    SourcePos Pos;
};

// Appends the line's tokens and a final End token. Gives the error of the first character
// that starts no token; the tokens are then incomplete.
std::optional<SyntaxError> LexLine(std::string_view line, int lineNumber,
                                   std::vector<Token>& tokens);

// The text of a String token without its quotes and escapes.
std::string StringValue(const Token& token);

// Text as a String token: quoted, with `"` and `\` escaped. The text must hold no line break.
std::string QuoteString(std::string_view text);

// How a token is quoted in a message: 'word', ',' or end of line.
std::string Describe(const Token& token);

}  // namespace veldock
