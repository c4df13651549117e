// Every scenario of tests/scenarios and examples/ run through runText gives what the native
// console gives for the same file: the JSON of --json, the diagnostics, the counts, and the
// message of a syntax error.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, test } from "node:test";

import { consolePath, repository, veldock, vd } from "./support.mjs";

function scenariosUnder(folder) {
  return readdirSync(folder, { recursive: true })
    .filter((file) => file.endsWith(".dock"))
    .map((file) => path.join(folder, file))
    .sort();
}

const scenarios = [
  ...scenariosUnder(path.join(repository, "tests/scenarios")),
  ...readdirSync(path.join(repository, "examples"))
    .filter((file) => file.endsWith(".dock"))
    .map((file) => path.join(repository, "examples", file)),
];
const work = mkdtempSync(path.join(tmpdir(), "veldock-js-"));
after(() => rmSync(work, { recursive: true, force: true }));

// The console runs in the scenario's folder on its bare name, as the scenario tests run it.
function consoleRun(file, index) {
  const json = path.join(work, `${index}.json`);
  const done = spawnSync(consolePath, ["run", path.basename(file), "--json", json],
    { cwd: path.dirname(file), encoding: "utf8" });
  const summary = /(\d+) expectation\(s\) checked, (\d+) failed(?:, (\d+) statement)?/.exec(done.stdout);
  return { status: done.status, stderr: done.stderr, summary, json };
}

test("the scenarios are found", () => assert.ok(scenarios.length > 50));

const skip = consolePath ? false : "VELDOCK names no native console to compare with";
scenarios.forEach((file, index) => {
  const name = path.relative(repository, file);
  test(name, { skip }, () => {
    const text = readFileSync(file);
    const reference = consoleRun(file, index);
    if (reference.status === 2) {
      assert.throws(() => vd.runText(text, path.basename(file)), (e) =>
        e instanceof veldock.VeldockError && reference.stderr.startsWith(e.message));
      return;
    }
    const run = vd.runText(text, path.basename(file));
    assert.equal(run.json, readFileSync(reference.json, "utf8"));
    assert.equal(run.diagnostics, reference.stderr);
    assert.equal(run.ok, reference.status === 0);
    const [, expectations, failures, errors = "0"] = reference.summary;
    assert.deepEqual([run.expectations, run.failures, run.errors],
      [Number(expectations), Number(failures), Number(errors)]);
  });
});
