// The docking written back into the diagram file it was imported from: every shape gets its
// docking father as its parent in the file, so that the editor that made the file shows it.
// Everything else of the file is kept; compressed draw.io pages are written uncompressed and
// a .drawio.svg becomes a plain draw.io file.
//
//   std::string out;
//   if (!WriteBack(bytes, "a.drawio", result.Read, fathers, out, error)) report(error);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/Diagram.h"

namespace veldock::import {

// fathers[page][shape]: the index of the shape's new parent in the page, or -1 for the page.
// `diagram` is what ReadDiagram gave for the same bytes. The fathers must form a tree.
bool WriteBack(std::string_view bytes, const Diagram& diagram,
               const std::vector<std::vector<int>>& fathers, std::string& out, std::string& error);

}  // namespace veldock::import
