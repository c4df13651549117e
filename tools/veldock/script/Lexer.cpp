/*
 * Walks a scenario line once from left to right and cuts it into tokens that are views of that
 * line, so the caller's text must outlive them. LexLine tries blanks, comment, string, punctuation
 * and word in that order and returns at the first character that fits none; the End token is
 * appended only when the whole line went through. StringValue depends on the escape checks made
 * there, and QuoteString writes the form that they accept.
 */
#include "script/Lexer.h"

#include <cstdio>
#include <string>

namespace veldock {
namespace {

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '+' || c == '-';
}

std::optional<TokenKind> PunctuationKind(char c) {
    switch (c) {
    case ',':
        return TokenKind::Comma;
    case ';':
        return TokenKind::Semicolon;
    case '=':
        return TokenKind::Equals;
    case '(':
        return TokenKind::LeftParen;
    case ')':
        return TokenKind::RightParen;
    default:
        return std::nullopt;
    }
}

std::string Printable(char c) {
    // Without the unsigned cast a byte such as 0xC3 could widen to a negative int and print as
    // FFFFFFC3.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7f)
        return std::string("'") + c + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", byte);
    return buffer;
}

}  // namespace

std::optional<SyntaxError> LexLine(std::string_view line, int lineNumber,
                                   std::vector<Token>& tokens) {
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        const SourcePos pos{lineNumber, static_cast<int>(at) + 1};
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        if (c == '#')
            break;
        if (c == '"') {
            std::size_t end = at + 1;
            while (end < line.size() && line[end] != '"') {
                if (line[end] == '\\') {
                    // The bounds test comes first, so a backslash that ends the line is an error
                    // here and is not followed by a read past the end.
                    if (end + 1 >= line.size() || (line[end + 1] != '"' && line[end + 1] != '\\'))
                        return SyntaxError{
                            SourcePos{lineNumber, static_cast<int>(end) + 1},
                            "unknown escape in a string: only \\\" and \\\\ are allowed"};
                    // Steps onto the escaped character, so that the quote in \" does not close the
                    // string.
                    ++end;
                }
                ++end;
            }
            // The error points at the opening quote, since the closing one has no column.
            if (end >= line.size())
                return SyntaxError{pos, "string without its closing '\"'"};
            // The length takes in both quotes: for "ab" at index 0, end is 3 and the token has 4
            // characters.
            tokens.push_back({TokenKind::String, line.substr(at, end + 1 - at), pos});
            at = end + 1;
            continue;
        }
        if (auto kind = PunctuationKind(c)) {
            tokens.push_back({*kind, line.substr(at, 1), pos});
            ++at;
            continue;
        }
        if (!IsWordChar(c))
            return SyntaxError{pos, "unexpected character " + Printable(c)};
        std::size_t end = at;
        while (end < line.size() && IsWordChar(line[end]))
            ++end;
        tokens.push_back({TokenKind::Word, line.substr(at, end - at), pos});
        at = end;
    }
    // The column is one past the full line, comment included: 9 for the eight characters of `undo
    // # x`.
    tokens.push_back(
        {TokenKind::End, "end of line", SourcePos{lineNumber, static_cast<int>(line.size()) + 1}});
    return std::nullopt;
}

std::string StringValue(const Token& token) {
    std::string value;
    // The token must be a String from LexLine: on a text shorter than its two quotes the
    // subtraction would wrap.
    const std::string_view inner = token.Text.substr(1, token.Text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // LexLine lets no backslash through without a quote or backslash after it, so the next
        // index exists.
        if (inner[i] == '\\')
            ++i;
        value += inner[i];
    }
    return value;
}

std::string QuoteString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string Describe(const Token& token) {
    if (token.Kind == TokenKind::End)
        return "end of line";
    if (token.Kind == TokenKind::String)
        return "a string";
    return "'" + std::string(token.Text) + "'";
}

}  // namespace veldock
