import { test } from "node:test";
import assert from "node:assert/strict";
import { loadDiagram } from "../../tools/veldock/serve/page/model.js";
import { describeAnswer, describeRefusal, fatherSentence, STOPPED } from "../../tools/veldock/serve/page/status.js";
import { explainLines } from "../../tools/veldock/serve/page/explain.js";
import { duplicateStatements, moveStatements } from "../../tools/veldock/serve/page/statements.js";

const sym = (name, box, father, extra = {}) =>
  ({ name, type: "VELUseCase", box, position: [box[0], box[2]], father, docks: true, depth: 0, label: null, ...extra });
const view = loadDiagram({ revision: 1, files: [{ views: [{ name: "main", type: "ZULMemDIFView", routes: [], symbols: [
  sym("shop", [0, 300, 0, 200], "main", { type: "VELUseCaseSystem", label: "Shop" }),
  sym("browse", [250, 350, 140, 180], "main"),
  sym("sym1", [10, 20, 10, 20], null, { type: "VELSchSymbolInstance", docks: false }),
] }] }] }).views.get("main");
const answer = (results, extra = {}) => ({ revision: 2, changes: [], events: [], failures: [], errors: [], results, ...extra });
const applied = (extra = {}) => ({ names: new Set(), fathers: [], removed: [], ...extra });

test("each refusal and failure is an error with a sentence", async (t) => {
  const cases = [
    ["S_FALSE", "nothing happened"], ["E_INVALIDARG", "refused"], ["E_FAIL", "failed"], ["-2147024891", "answered -2147024891"],
  ];
  for (const [name, words] of cases) {
    await t.test(name, () => {
      const said = describeAnswer(view, answer([{ line: 1, code: 1, name }]), applied(), "move browse");
      assert.equal(said.bad, true);
      assert.ok(said.text.startsWith("move browse: ") && said.text.includes(words), said.text);
    });
  }
  const failed = describeAnswer(view, answer([{ line: 1, code: 0, name: "S_OK" }], { failures: ["1:1: expectation failed: x"] }),
                                applied(), "x");
  assert.equal(failed.bad, true);
  assert.equal(describeAnswer(view, answer([{ line: 1, code: null }]), applied(), "x").bad, true, "a statement that could not run");
});

test("creating a kind the module docks nowhere is said as such, not as a failure", () => {
  const said = describeAnswer(view, answer([{ line: 1, code: -2147024809, name: "E_INVALIDARG" }]),
                              applied({ names: new Set(["sym1"]) }), "create sym1");
  assert.equal(said.bad, false);
  assert.ok(said.text.includes("does not dock"), said.text);
});

test("a change of father names both fathers and the border crossed", () => {
  const change = { view: "main", name: "browse", from: "shop", to: "main" };
  assert.equal(fatherSentence(view, change), "browse: Shop (shop) \u2192 main, touches Shop (shop)'s right border");
  const said = describeAnswer(view, answer([{ line: 1, code: 0, name: "S_OK" }]), applied({ fathers: [change] }), "move browse");
  assert.equal(said.bad, false);
  assert.ok(said.text.startsWith("browse: "));
});

test("a server that does not answer is said to have stopped", () => {
  assert.deepEqual(describeRefusal("undo", 0), { text: STOPPED, bad: true });
  const refused = describeRefusal("delete x", 400, "1:8: error: 'x' is not declared");
  assert.ok(refused.bad && refused.text.includes("'x' is not declared"));
});

test("Why here? names symbols by label and never prints the view's area", () => {
  const why = { symbol: "browse", view: "main", endsAt: "shop", father: "shop", agrees: true, offers: [
    { level: 0, name: "main", area: 4.611686018427388e18, took: true, reason: "" },
    { level: 1, name: "shop", area: 60000, took: true, reason: "" }] };
  const text = explainLines(why, view).map((l) => l.text).join("\n");
  assert.ok(text.includes("the view takes every symbol") && !/\d{12,}/.test(text), text);
  assert.ok(text.includes("Shop (shop) (area 60000): takes it"), text);
  const plain = explainLines({ ...why, symbol: "sym1", father: null, agrees: false }, view);
  assert.equal(plain.length, 1);
  assert.ok(plain[0].text.includes("does not dock"));
});

test("a duplicate keeps the type and the flags it was drawn with, moved by the offset", () => {
  let n = 0;
  const made = duplicateStatements(view, ["browse"], [10, -10], (prefix) => prefix + "_copy" + ++n, () => ["plm"]);
  assert.deepEqual(made.statements, [{ op: "create", name: "browse_copy1", type: "VELUseCase", box: [260, 360, 130, 170],
                                       view: "main", flags: ["plm"] }]);
  assert.deepEqual(moveStatements(["a", "b"], 1, 2), [{ op: "modify", name: "a", by: [1, 2] }, { op: "modify", name: "b", by: [1, 2] }]);
});
