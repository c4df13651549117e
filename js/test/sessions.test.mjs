// Sessions: diagrams of every kind docked, moved and edited with undo and redo, and the
// module's answers read back; errors as exceptions with the console's messages.
import assert from "node:assert/strict";
import { test } from "node:test";

import { veldock, vd, withSession } from "./support.mjs";

test("the core registers the module's five dictionary entries, linked", () => {
  assert.equal(vd.entries, 5);
  assert.equal(vd.path, "linked");
});

// [view type, [name, late type, box, flags], {name: expected father}]
const kinds = [
  ["ZULMemUseCaseDiagram",
   [["shop", "VELUseCaseSystem", [0, 200, 0, 120], []],
    ["payments", "VELUseCaseSystem", [10, 190, 10, 60], []],
    ["pay", "VELUseCase", [20, 70, 20, 45], []],
    ["browse", "VELUseCase", [10, 60, 80, 100], []],
    ["customer", "VELUseCase", [-80, -40, 40, 70], []]],
   { pay: "payments", browse: "shop", customer: "main" }],
  ["ZULMemStateMachineDiagram",
   [["order", "VELSMState", [0, 260, 0, 120], []],
    ["active", "VELSMState", [40, 180, 10, 110], []],
    ["placed", "VELSMState", [50, 110, 60, 100], []],
    ["start", "VELSMInitialState", [10, 25, 90, 105], []],
    ["history", "VELSMHistoryState", [60, 75, 20, 35], []]],
   { placed: "active", history: "active", active: "order", start: "order", order: "main" }],
  ["ZULMemDIFView",
   [["board", "VELSchSymbolInstance", [0, 200, -200, -60], ["kindA", "plm"]],
    ["cpu", "VELSchSymbolInstance", [20, 80, -150, -90], ["candidate", "plm"]],
    ["label", "VELSchSymbolInstance", [300, 320, 0, 10], ["candidate", "veto"]]],
   { cpu: "board" }],
];

for (const [viewType, symbols, fathers] of kinds) {
  test(`every kind docks where the console docks it: ${viewType}`, withSession((s) => {
    s.view("main", { type: viewType });
    for (const [name, lateType, box, flags] of symbols) s.symbol(name, lateType, box, { flags });
    s.dock("main");
    for (const [name, father] of Object.entries(fathers)) {
      assert.equal(s.father(name), father, name);
      s.execute(`expect father ${name} ${father}`);
    }
  }));
}

test("a container move carries its symbols and routes, and undo and redo restore both",
  withSession((s) => {
    s.view("main", { type: "ZULMemStateMachineDiagram" });
    s.symbol("active", "VELSMState", [0, 100, 0, 100]);
    s.symbol("a", "VELSMState", [10, 30, 10, 30]);
    s.symbol("b", "VELSMState", [60, 80, 10, 30]);
    s.port("a.out", "a");
    s.port("b.in", "b");
    s.route("ab", "a.out", "b.in", [[30, 20], [60, 20]]);
    s.dock("main");

    s.move("active", 40, -5);
    assert.deepEqual(s.box("a"), [50, 70, 5, 25]);
    assert.deepEqual(s.position("b"), [100, 5]);
    assert.deepEqual(s.snapshot().views[0].routes, [{ name: "ab", points: [[70, 15], [100, 15]] }]);
    assert.ok(s.events().includes("move(a,40,-5)"));

    s.undo();
    assert.deepEqual(s.box("a"), [10, 30, 10, 30]);
    assert.equal(s.father("a"), "active");
    s.redo();
    assert.deepEqual(s.box("a"), [50, 70, 5, 25]);
  }));

test("creation, modification and deletion keep the docking through undo", withSession((s) => {
  s.view("main", { type: "ZULMemUseCaseDiagram" });
  s.symbol("shop", "VELUseCaseSystem", [0, 200, 0, 120]);
  s.dock("main");
  s.create("pay", "VELUseCase", [20, 70, 20, 45]);
  assert.equal(s.father("pay"), "shop");
  s.modify("pay", { box: [300, 350, 20, 45] });
  assert.equal(s.father("pay"), "main");
  s.modify("pay", { by: [-280, 0] });
  assert.equal(s.father("pay"), "shop");
  s.delete("shop");
  assert.equal(s.father("pay"), "main");
  s.undo();
  assert.deepEqual(s.children("main"), ["shop"]);
  assert.deepEqual(s.children("shop"), ["pay"]);
  assert.throws(() => s.modify("pay", {}), TypeError);
}));

test("children lists nested containers depth first", withSession((s) => {
  s.view("main", { type: "ZULMemStateMachineDiagram" });
  s.symbol("outer", "VELSMState", [0, 100, 0, 100]);
  s.symbol("inner", "VELSMState", [10, 50, 10, 50]);
  s.symbol("deep", "VELSMState", [20, 30, 20, 30]);
  s.symbol("side", "VELSMState", [60, 90, 60, 90]);
  s.dock("main");
  assert.deepEqual(new Set(s.children("outer")), new Set(["inner", "side"]));
  const all = s.children("main", { recursive: true });
  assert.deepEqual(new Set(all), new Set(["outer", "inner", "deep", "side"]));
  assert.ok(all.indexOf("deep") === all.indexOf("inner") + 1);
}));

test("the transcript replays as a scenario of the same outcome", withSession((s) => {
  s.view("main");
  s.symbol("shop", "VELUseCaseSystem", [0, 200.5, 0, 1e-3]);
  s.dock("main");
  const replay = vd.runText(s.transcript, "replay.dock");
  assert.ok(replay.ok, replay.diagnostics);
  assert.equal(JSON.parse(replay.json).files[0].views[0].symbols[0].box[1], 200.5);
}));

test("errors throw VeldockError with the console's message and leave the session usable",
  withSession((s) => {
    const cases = [
      [() => s.execute("view main\nview main"), /^session:2:6: error: /],
      [() => s.execute("symbol x type=VELUseCase"), /needs box=/],
      [() => s.father("nobody"), /nobody: no such symbol or view/],
    ];
    for (const [call, message] of cases)
      assert.throws(call, (e) => e instanceof veldock.VeldockError && message.test(e.message));
    s.view("main");
    s.symbol("u", "VELUseCase", [0, 1, 0, 1]);
    assert.throws(() => s.execute("expect father u main"),
      { message: "session:3: expectation failed: father of u: expected main, got none" });
    assert.equal(s.father("u"), null);
  }));

test("one session is open at a time, and a closed one frees its host objects", () => {
  const first = new vd.Session("first");
  assert.throws(() => new vd.Session("second"), /another session is open/);
  first.view("main");
  first.close();
  assert.equal(first.open, false);
  assert.throws(() => first.view("again"), /the session is closed/);
  assert.equal(vd.liveObjects(), 0);
  const second = new vd.Session("second");
  second.close();
});

test("queries answer what the last statement left, and hand out copies of their own",
  withSession((s) => {
    s.view("main", { type: "ZULMemUseCaseDiagram" });
    s.symbol("shop", "VELUseCaseSystem", [0, 200, 0, 120]);
    s.symbol("pay", "VELUseCase", [20, 70, 20, 45]);
    s.dock("main");
    const box = s.box("pay");
    box[0] = 999;
    s.snapshot().views[0].symbols[1].father = "nobody";
    s.children("shop").push("nobody");
    assert.deepEqual(s.box("pay"), [20, 70, 20, 45]);
    assert.equal(s.father("pay"), "shop");
    assert.deepEqual(s.children("shop"), ["pay"]);

    s.move("pay", 300, 0);
    assert.deepEqual(s.box("pay"), [320, 370, 20, 45]);
    assert.equal(s.father("pay"), "main");
    assert.deepEqual(s.children("shop"), []);
    s.execute("undo");
    assert.equal(s.father("pay"), "shop");
  }));
