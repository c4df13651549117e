/*
 * Turns the names, labels and numbers of a diagram file's XML into plain values, and puts back
 * line breaks the parser loses when the file is written. Labels take two passes: the first drops
 * tags and decodes entities, the second collapses white space; text that needs neither is returned
 * at once. Numbers try the quick decimal parser before strtod and end in the caller's fallback
 * instead of an error. No function keeps state between calls.
 */
#include "import/internal/Xml.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "script/Numbers.h"

namespace veldock::import::internal {
namespace {

void AppendUtf8(std::string& out, unsigned long code) {
    // Zero, surrogates and codes past U+10FFFF append nothing. DecodeEntity still reports them as
    // consumed, so "&#0;" vanishes from the label instead of showing as text.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 (233) gives 0xC3 0xA9: 233 >> 6 is 3 and 233 & 0x3F is 0x29.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the entity at text[at] == '&'; gives the length consumed, 0 when it is none.
std::size_t DecodeEntity(std::string_view text, std::size_t at, std::string& out) {
    const std::size_t end = text.find(';', at);
    // A semicolon more than ten characters on is not taken as this entity's end, so a lone '&'
    // stays literal. "&#x1F600;" has its semicolon at distance 8 and passes.
    if (end == std::string_view::npos || end - at > 10)
        return 0;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    static const std::pair<std::string_view, const char*> Named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [entity, value] : Named)
        if (name == entity) {
            out += value;
            return end - at + 1;
        }
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(hex ? 2 : 1));
    if (digits.empty())
        return 0;
    char* stop = nullptr;
    const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    // The digits must be read to their end: "&#12a;" stops at the 'a' and stays text.
    if (*stop != '\0')
        return 0;
    AppendUtf8(out, code);
    return end - at + 1;
}

}  // namespace

std::string WithOutsideLineBreaks(std::string_view original, std::string written) {
    // The position just after "?>", or npos when the text has no declaration or does not close it.
    const auto breakAfterDeclaration = [](std::string_view text) {
        if (text.substr(0, 5) != "<?xml")
            return std::string_view::npos;
        const std::size_t end = text.find("?>");
        return end == std::string_view::npos ? end : end + 2;
    };
    const std::size_t in = breakAfterDeclaration(original);
    const std::size_t out = breakAfterDeclaration(written);
    // Inserts only when both texts have a declaration and the written one lacks the break there,
    // so it is not doubled. The size test comes first because an original may end at its
    // declaration.
    if (in != std::string_view::npos && out != std::string_view::npos && in < original.size() &&
        (original[in] == '\n' || original[in] == '\r') &&
        (out == written.size() || written[out] != original[in])) {
        // "\r\n" counts as one break and is copied whole; further blank lines are not copied.
        const std::size_t length = original.substr(in, 2) == "\r\n" ? 2 : 1;
        written.insert(out, original.substr(in, length));
    }
    if (!original.empty() && original.back() == '\n' && (written.empty() || written.back() != '\n'))
        written += original.substr(original.size() >= 2 && original[original.size() - 2] == '\r'
                                       ? original.size() - 2
                                       : original.size() - 1);
    return written;
}

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildNamed(const pugi::xml_node& node, std::string_view local) {
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child) == local)
            return child;
    return {};
}

namespace {

// Text that PlainLabel gives back as it is: no markup, entity or control character, and no
// space at an end or after another.
bool IsPlain(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that the bytes of UTF-8 letters do not compare as below 0x20 where char is
        // signed.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '<' || c == '&' || c < 0x20 || c == 0x7F)
            return false;
        if (c == ' ' && (i == 0 || i + 1 == text.size() || text[i - 1] == ' '))
            return false;
    }
    return true;
}

}  // namespace

std::string PlainLabel(std::string_view text) {
    if (IsPlain(text))
        return std::string(text);
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const std::size_t end = text.find('>', i);
            if (end == std::string_view::npos)
                break;
            // A space in place of the tag keeps "a<br>b" two words; the second pass removes
            // surplus ones.
            decoded += ' ';
            i = end;
            continue;
        }
        if (c == '&')
            if (const std::size_t used = DecodeEntity(text, i, decoded)) {
                // The loop adds the last step itself: "&lt;" uses 4, so i moves by 3 here. The
                // decoded '<' is not looked at as markup again.
                i += used - 1;
                continue;
            }
        decoded += c;
    }
    std::string plain;
    for (const char c : decoded) {
        const bool space = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (space) {
            // Nothing is added at the start or after a space, so at most one trailing space is
            // left to remove below.
            if (!plain.empty() && plain.back() != ' ')
                plain += ' ';
            continue;
        }
        plain += c;
    }
    if (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

double NumberAttribute(const pugi::xml_node& node, const char* name, double fallback) {
    return NumberOf(node.attribute(name), fallback);
}

double NumberOf(const pugi::xml_attribute& attribute, double fallback) {
    if (!attribute)
        return fallback;
    // A plain decimal, as nearly every file writes them, reads as strtod reads it, faster.
    if (const std::optional<double> plain = ParseNumber(attribute.value()))
        return std::isfinite(*plain) ? *plain : fallback;
    char* stop = nullptr;
    const double value = std::strtod(attribute.value(), &stop);
    // Without a number strtod leaves `stop` at the start; "inf" and "nan" are read but not finite.
    // Text after the number is not checked here.
    if (stop == attribute.value() || !std::isfinite(value))
        return fallback;
    return value;
}

std::string XmlError(const pugi::xml_parse_result& result) {
    return std::string("not well-formed XML (") + result.description() + " at byte " +
           std::to_string(result.offset) + ")";
}

}  // namespace veldock::import::internal
