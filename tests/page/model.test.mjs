import { test } from "node:test";
import assert from "node:assert/strict";
import { applyAnswer, freshName, hitTest, loadDiagram, outermost, symbolsInBox }
  from "../../tools/veldock/serve/page/model.js";
import { drawOrder, slotsBelow } from "../../tools/veldock/serve/page/order.js";

const sym = (name, box, father, extra = {}) =>
  ({ name, type: "VELSMState", box, position: [box[0], box[2]], father, docks: true, depth: 0, label: null,
     fileParent: null, ...extra });

// A view: a state holding a sub-state that holds a pseudo-state, a use case beside it, and a
// plain symbol docked nowhere lying on the state.
function fixture() {
  return loadDiagram({ revision: 1, files: [{ views: [{ name: "main", type: "ZULMemDIFView", routes: [], symbols: [
    sym("machine", [0, 100, 0, 100], "main"),
    sym("idle", [10, 50, 10, 50], "machine"),
    sym("start", [20, 25, 20, 25], "idle"),
    sym("browse", [200, 260, 0, 40], "main"),
    sym("loose", [5, 95, 60, 95], null, { docks: false }),
  ] }] }] });
}
const step = (change) => ({ views: [{ name: "main", symbols: [], removed: [], translations: [], routes: [], ...change }] });

test("the depth of each symbol follows its fathers", () => {
  const view = fixture().views.get("main");
  assert.deepEqual(["machine", "idle", "start", "browse", "loose"].map((n) => view.symbols.get(n).depth), [1, 2, 3, 1, 0]);
});

test("changes apply where they land", async (t) => {
  const cases = [
    { name: "a translation moves what is docked below the root, the root comes as a symbol",
      answer: { revision: 2, changes: [step({ translations: [{ subtree: "machine", by: [5, -1] }],
                                              symbols: [sym("machine", [5, 105, -1, 99], "main")] })] },
      expect: { machine: [5, 105, -1, 99], idle: [15, 55, 9, 49], start: [25, 30, 19, 24], browse: [200, 260, 0, 40] } },
    { name: "a translation draws anew where what it moved lay and lies, out of its root's box too",
      boxes: { start: [20, 130, 20, 25] },
      answer: { revision: 2, changes: [step({ translations: [{ subtree: "machine", by: [200, 0] }],
                                              symbols: [sym("machine", [200, 300, 0, 100], "main")] })] },
      expect: { start: [220, 330, 20, 25] }, redrawn: { start: [20, 130, 20, 25] } },
    { name: "a translation carries the routes it names",
      routes: [{ name: "wire", points: [[12, 12], [30, 30]] }],
      answer: { revision: 2, changes: [step({ translations: [{ subtree: "machine", by: [1, 2], routes: ["wire"] }],
                                              symbols: [sym("machine", [1, 101, 2, 102], "main")] })] },
      expectRoutes: { wire: [[13, 14], [31, 32]] } },
    { name: "a new father moves the symbol's subtree in the tree and in depth",
      answer: { revision: 2, changes: [step({ symbols: [sym("idle", [210, 250, 10, 30], "browse")] })] },
      expect: { idle: [210, 250, 10, 30] }, fathers: { idle: "browse" }, depths: { idle: 2, start: 3 },
      children: { browse: ["idle"], machine: [] } },
    { name: "a new father's colours are drawn anew below it, out of its box too",
      boxes: { start: [20, 130, 20, 25] },
      answer: { revision: 2, changes: [step({ symbols: [sym("idle", [210, 250, 10, 30], "browse")] })] },
      depths: { start: 3 }, redrawn: { start: [20, 130, 20, 25] } },
    { name: "a removed container's children come with their new father",
      answer: { revision: 2, changes: [step({ removed: ["idle"], symbols: [sym("start", [20, 25, 20, 25], "machine")] })] },
      gone: ["idle"], fathers: { start: "machine" }, depths: { start: 2 }, children: { machine: ["start"] } },
    { name: "several steps apply in order",
      answer: { revision: 4, changes: [step({ symbols: [sym("browse", [300, 360, 0, 40], "main")] }),
                                        step({ symbols: [sym("browse", [0, 60, 0, 40], "main")] })] },
      expect: { browse: [0, 60, 0, 40] } },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const diagram = fixture();
      for (const [name, box] of Object.entries(c.boxes || {})) diagram.views.get("main").symbols.get(name).box = box;
      for (const route of c.routes || []) diagram.views.get("main").routes.set(route.name, route);
      const applied = applyAnswer(diagram, c.answer);
      const view = diagram.views.get("main");
      for (const [name, points] of Object.entries(c.expectRoutes || {}))
        assert.deepEqual(view.routes.get(name).points, points, name);
      assert.equal(diagram.revision, c.answer.revision);
      assert.equal(applied.whole, false);
      for (const [name, box] of Object.entries(c.expect || {})) assert.deepEqual(view.symbols.get(name).box, box, name);
      for (const [name, father] of Object.entries(c.fathers || {})) assert.equal(view.symbols.get(name).father, father);
      for (const [name, depth] of Object.entries(c.depths || {})) assert.equal(view.symbols.get(name).depth, depth, name);
      for (const [name, kids] of Object.entries(c.children || {})) assert.deepEqual([...(view.children.get(name) || [])], kids);
      for (const name of c.gone || []) assert.equal(view.symbols.has(name), false);
      // What the page draws anew: where each changed symbol lies now, and where it lay.
      const covered = (box) => applied.boxes.some((b) => b[0] <= box[0] && b[1] >= box[1] && b[2] <= box[2] && b[3] >= box[3]);
      for (const [name, before] of Object.entries(c.redrawn || {})) {
        assert.ok(covered(before), name + " drawn anew where it was");
        assert.ok(covered(view.symbols.get(name).box), name + " drawn anew where it is");
      }
    });
  }
});

test("an answer with the whole diagram replaces it", () => {
  const diagram = fixture();
  const applied = applyAnswer(diagram, { revision: 9, diagram: { revision: 9, files: [{ views: [
    { name: "main", type: "ZULMemDIFView", routes: [], symbols: [sym("only", [0, 1, 0, 1], "main")] }] }] } });
  assert.equal(applied.whole, true);
  assert.deepEqual([...diagram.views.get("main").symbols.keys()], ["only"]);
});

test("a change names a view the page does not know: it asks for the whole diagram", () => {
  const applied = applyAnswer(fixture(), { revision: 2, changes: [{ views: [{ name: "other", symbols: [], removed: [],
                                                                           translations: [], routes: [] }] }] });
  assert.equal(applied.missing, true);
});

test("the draw order puts fathers under their children, larger first, and the undocked on top", () => {
  const view = fixture().views.get("main");
  const order = drawOrder(view).map((s) => s.name);
  assert.deepEqual(order, ["machine", "idle", "start", "browse", "loose"]);
  assert.equal(hitTest(view, 70, 70).name, "loose", "the undocked symbol over the state is hit first");
  assert.equal(hitTest(view, 22, 22).name, "start");
  assert.equal(hitTest(view, 150, 50), null);
});

test("a moved selection leaves out what a selected container carries", () => {
  const view = fixture().views.get("main");
  assert.deepEqual(outermost(view, ["start", "machine", "browse"]), ["machine", "browse"]);
  const below = slotsBelow(view, view.symbols.get("machine").slot).map((slot) => view.packed.symbols[slot].name);
  assert.deepEqual(below.sort(), ["idle", "start"]);
  assert.deepEqual(symbolsInBox(view, [0, 60, 0, 60]).sort(), ["idle", "start"]);
});

test("a fresh name is taken by no view, symbol or route, nor skipped", () => {
  const diagram = fixture();
  assert.equal(freshName(diagram, "idle"), "idle1");
  diagram.views.get("main").routes.set("uc1", { name: "uc1", points: [] });
  assert.equal(freshName(diagram, "uc", ["uc2"]), "uc3");
});

test("symbols added past the room the view was loaded with keep their boxes and their order", () => {
  const diagram = fixture();
  const added = Array.from({ length: 300 }, (_, i) => sym("box" + i, [300 + i, 301 + i + i / 1000, 0, 1], "main"));
  applyAnswer(diagram, { revision: 2, changes: [step({ symbols: added })] });
  const view = diagram.views.get("main");
  for (const { name, box } of [...added, sym("idle", [10, 50, 10, 50], "machine")])
    assert.deepEqual(view.symbols.get(name).box, box, name);
  assert.equal(hitTest(view, 300 + 299.5, 0.5).name, "box299");
});
