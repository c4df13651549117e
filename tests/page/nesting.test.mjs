import { test } from "node:test";
import assert from "node:assert/strict";
import { loadDiagram } from "../../tools/veldock/serve/page/model.js";
import { fileDifferences, nestingSentence } from "../../tools/veldock/serve/page/nesting.js";

const sym = (name, father, extra = {}) =>
  ({ name, type: "VELUseCase", box: [0, 1, 0, 1], position: [0, 0], father, docks: true, depth: 0, label: null,
     fileParent: null, cause: null, ...extra });
const view = loadDiagram({ revision: 1, files: [{ views: [{ name: "page", type: "ZULMemDIFView", routes: [], symbols: [
  sym("zone", "page", { type: "VELUseCaseSystem", label: "Zone", fileParent: "page" }),
  sym("c", "zone", { fileParent: "page", cause: "drawn over zone, which the file does not nest it in" }),
  sym("t", "page", { fileParent: "zone", cause: "touches the left border of zone" }),
  sym("inner", "zone", { fileParent: "zone" }),
] }] }] }).views.get("page");

test("the symbols the file nests elsewhere are those with a cause, each said with its file parent", () => {
  assert.deepEqual(fileDifferences(view).map((s) => s.name), ["c", "t"]);
  assert.equal(nestingSentence(view, "c"),
               "the file nests it in the view page: drawn over zone, which the file does not nest it in");
  assert.equal(nestingSentence(view, "t"), "the file nests it in Zone (zone): touches the left border of zone");
  assert.equal(nestingSentence(view, "inner"), null);
  assert.equal(nestingSentence(view, "gone"), null);
  assert.deepEqual(fileDifferences(undefined), []);
});
