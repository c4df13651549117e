// The shapes and edges of a diagram file as written (draw.io cells, GraphML nodes and edges),
// to compare a file with its write-back: `check --fix` refuses a write-back that loses or
// changes more than docking changes, and the tests hold every corpus file to the same.
//
//   std::string fault = WriteBackFault(original, written, "a.drawio");
//   if (!fault.empty()) refuse(fault);
#pragma once

#include <string>
#include <string_view>

namespace veldock::import {

// Empty when `written` keeps every cell, node and edge of `original`, page by page: each with
// every attribute, each whose parent is unchanged exactly as read (its element and what it
// holds, nested graphs aside), and each whose parent changed with nothing else changed but its
// geometry's x and y. Otherwise the first fault found.
std::string WriteBackFault(std::string_view original, std::string_view written,
                           std::string_view path);

}  // namespace veldock::import
