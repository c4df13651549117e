import { test } from "node:test";
import assert from "node:assert/strict";
import { applyAnswer, hitTest, loadDiagram } from "../../tools/veldock/serve/page/model.js";
import { drawOrder } from "../../tools/veldock/serve/page/order.js";

const sym = (name, box, father, extra = {}) =>
  ({ name, type: "VELSMState", box, position: [box[0], box[2]], father, docks: true, depth: 0, label: null,
     fileParent: null, ...extra });

// Two containers side by side, each holding two symbols of different sizes, one holding a
// third level; a symbol docked nowhere over the first, and a small one beside.
const SYMBOLS = [
  sym("left", [0, 100, 0, 100], "main"),
  sym("big", [10, 60, 10, 60], "left"),
  sym("small", [70, 80, 70, 80], "left"),
  sym("inner", [20, 30, 20, 30], "big"),
  sym("right", [200, 290, 0, 90], "main"),
  sym("wide", [210, 280, 10, 40], "right"),
  sym("dot", [250, 252, 60, 62], "right"),
  sym("loose", [5, 95, 85, 99], null, { docks: false }),
  sym("note", [300, 310, 0, 10], null, { docks: false }),
];

function load(symbols) {
  return loadDiagram({ revision: 1, files: [{ views: [{ name: "main", type: "ZULMemDIFView", routes: [], symbols }] }] });
}

// The view's symbols as the server would list them: a fresh page loading them orders them anew.
function reloaded(view) {
  return load([...view.symbols.values()].map((s) => sym(s.name, s.box, s.father, { docks: s.docks }))).views.get("main");
}

const names = (view) => drawOrder(view).map((s) => s.name);
const step = (change) => ({ views: [{ name: "main", symbols: [], removed: [], translations: [], routes: [], ...change }] });

test("the order kept across changes is the order of the changed diagram drawn afresh", async (t) => {
  const cases = [
    { name: "a container moved to another father, with what it holds",
      change: { symbols: [sym("big", [210, 260, 45, 85], "right")],
                translations: [{ subtree: "big", by: [200, 35] }] },
      first: ["left", "small", "right", "wide", "big", "inner", "dot", "loose", "note"] },
    { name: "a symbol grown past its sibling comes first among them",
      change: { symbols: [sym("small", [61, 99, 1, 99], "left")] },
      first: ["left", "small", "big", "inner", "right", "wide", "dot", "loose", "note"] },
    { name: "one docked nowhere grown past another comes first among them",
      change: { symbols: [sym("note", [300, 400, 0, 100], null, { docks: false })] },
      first: ["left", "big", "inner", "small", "right", "wide", "dot", "note", "loose"] },
    { name: "a symbol undocked joins those docked nowhere, by size",
      change: { symbols: [sym("wide", [210, 280, 10, 40], null)] } },
    { name: "one docked nowhere docks into a container",
      change: { symbols: [sym("loose", [5, 95, 85, 99], "left")] } },
    { name: "a container removed, its child docked in the view",
      change: { removed: ["big"], symbols: [sym("inner", [20, 30, 20, 30], "main")] } },
    { name: "a new symbol in a leaf makes it a father",
      change: { symbols: [sym("fresh", [251, 251.5, 60, 61], "dot")] } },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const diagram = load(SYMBOLS);
      const view = diagram.views.get("main");
      names(view);
      applyAnswer(diagram, { revision: 2, changes: [step(c.change)] });
      assert.deepEqual(names(view), names(reloaded(view)));
      if (c.first) assert.deepEqual(names(view), c.first);
      const fresh = reloaded(view);
      for (const { box: [a, b, c2, d] } of view.symbols.values()) {
        const [x, y] = [(a + b) / 2, (c2 + d) / 2];
        assert.equal(hitTest(view, x, y)?.name, hitTest(fresh, x, y)?.name, `the symbol hit at ${x},${y}`);
      }
    });
  }
});

test("a chain of changes keeps the order a fresh load gives", () => {
  const diagram = load(SYMBOLS);
  const view = diagram.views.get("main");
  const answers = [
    step({ symbols: [sym("big", [210, 260, 45, 85], "right")], translations: [{ subtree: "big", by: [200, 35] }] }),
    step({ symbols: [sym("dot", [2, 98, 2, 98], "left")] }),
    step({ symbols: [sym("left", [0, 100, 0, 100], null)] }),
    step({ removed: ["wide"] }),
    step({ symbols: [sym("wide", [1, 2, 1, 2], "left")] }),
  ];
  answers.forEach((answer, i) => {
    applyAnswer(diagram, { revision: i + 2, changes: [answer] });
    assert.deepEqual(names(view), names(reloaded(view)), "after answer " + (i + 1));
  });
});
