// Diagram files, as text and as bytes, give the scenario `veldock import` writes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { repository, veldock, vd } from "./support.mjs";

const inputs = path.join(repository, "tests/import");

for (const file of ["states.drawio", "groups.graphml", "compressed.drawio"]) {
  test(`${file} imports as the console imports it, from text and from bytes`, () => {
    const bytes = readFileSync(path.join(inputs, file));
    const expected = readFileSync(path.join(inputs, `${file}.expected.dock`), "utf8");
    assert.equal(vd.importDiagram(bytes, { name: file }), expected);
    assert.equal(vd.importDiagram(bytes.toString("utf8"), { name: file }), expected);
  });
}

test("an imported diagram runs and docks", () => {
  const bytes = readFileSync(path.join(inputs, "groups.graphml"));
  const run = vd.runText(vd.importDiagram(bytes, { name: "groups.graphml" }), "groups.graphml");
  assert.ok(run.ok, run.diagnostics);
  assert.ok(JSON.parse(run.json).files[0].views.length > 0);
});

test("what cannot be imported throws with the console's message", () => {
  assert.throws(() => vd.importDiagram("<mxfile><broken", { name: "a.drawio" }),
    (e) => e instanceof veldock.VeldockError && e.message.startsWith("cannot import a.drawio: "));
  assert.throws(() => vd.importDiagram("<mxfile/>", { name: "a.drawio", containers: "boxes" }),
    { message: "--containers takes nested, state or system, not 'boxes'" });
});
