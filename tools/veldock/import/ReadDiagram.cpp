/*
 * Chooses the reader for a file by the ending of its name, and by its bytes only for .xml.
 */
#include <algorithm>
#include <cctype>

#include "import/Diagram.h"

namespace veldock::import {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    // Only the characters of `text` are lowered, so `end` must be given in lower case.
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool IsDiagramFileName(std::string_view path) {
    return EndsWith(path, ".drawio") || EndsWith(path, ".drawio.svg") || EndsWith(path, ".xml") ||
           EndsWith(path, ".graphml");
}

ImportResult ReadDiagram(std::string_view bytes, std::string_view path) {
    if (EndsWith(path, ".graphml"))
        return ReadGraphml(bytes);
    // A .xml may be either; the root element tells.
    const std::size_t root = bytes.find("<graphml");
    // A .xml that holds both strings, or neither, goes to ReadDrawio.
    if (EndsWith(path, ".xml") && root != std::string_view::npos &&
        bytes.find("<mxfile") == std::string_view::npos)
        return ReadGraphml(bytes);
    return ReadDrawio(bytes);
}

}  // namespace veldock::import
