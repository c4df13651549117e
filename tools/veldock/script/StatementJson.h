// Statements given as JSON objects, for programs that build statements rather than text (the
// studio's page, the Python package). Each object becomes the Statement that the parser would
// make of the line WriteStatement writes for it, so that the scenario's spelling lives in the
// parser and the writer only.
//
//   {"op": "create", "name": "a", "type": "VELUseCase", "box": [0, 10, 0, 5], "view": "main",
//    "pos": [0, 0], "flags": ["plm"]}           (view, pos and flags may be left out)
//   {"op": "modify", "name": "a", "by": [1, 0]}      {"op": "modify", "name": "a", "box": [...]}
//   {"op": "delete" | "dock" | "update-children" | "update-father" | "begin-move", "name": N}
//   {"op": "end-move", "name": N, "update": true}    {"op": "end-move", "name": N, "by": [...]}
//   {"op": "view", "name": N, "type": T}             {"op": "port", "name": N, "on": S}
//   {"op": "symbol", ...as create}                   {"op": "attach", "name": N, "to": T}
//   {"op": "route", "name": N, "from": P, "to": Q, "points": [[x, y]...], "ids": [...]}
//   {"op": "drag" | "move", "name": N, "by": [dx, dy]}
//   {"op": "insert", "name": N, "into": C}           {"op": "remove", "name": N, "from": C}
//   {"op": "undo"}  {"op": "redo"}
//
//   std::string text, error;
//   if (!StatementsText(R"([{"op": "undo"}])", text, error)) reply(400, error);
#pragma once

#include <string>

namespace veldock {

// The scenario lines of a JSON array of statement objects (or of one object). False, with
// error naming the first entry that is not a statement, when one is not.
bool StatementsText(const std::string& json, std::string& text, std::string& error);

}  // namespace veldock
