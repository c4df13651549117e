// The package packs with npm and installs into a fresh project; the first example of its
// README and the web editors' example of docs/binding.md run there as they stand, and type-check
// against its declarations as TypeScript (with Debian's tsc, when installed).
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { packageDir, repository } from "./support.mjs";

const project = mkdtempSync(path.join(tmpdir(), "veldock-consumer-"));
after(() => rmSync(project, { recursive: true, force: true }));

const firstJs = (markdown) => /```js\n([\s\S]*?)```/.exec(markdown)[1];
const run = (file) =>
  execFileSync(process.execPath, [file], { cwd: project, encoding: "utf8" });

before(() => {
  const npm = { cwd: project, encoding: "utf8", env: { ...process.env, npm_config_offline: "true" } };
  const tarball = execFileSync("npm", ["pack", packageDir, "--pack-destination", project], npm).trim();
  writeFileSync(path.join(project, "package.json"), '{"name": "consumer", "type": "module"}');
  execFileSync("npm", ["install", "--no-audit", "--no-fund", path.join(project, tarball)], npm);
});

test("npm pack gives a package whose README example runs", () => {
  const readme = readFileSync(path.join(project, "node_modules/veldock/README.md"), "utf8");
  // As it stands: console.assert only prints when it fails, so the example must print nothing.
  writeFileSync(path.join(project, "example.mjs"), firstJs(readme));
  const done = spawnSync(process.execPath, ["example.mjs"], { cwd: project, encoding: "utf8" });
  assert.equal(done.status, 0, done.stderr);
  assert.equal(done.stderr + done.stdout, "");
});

test("the web editors' example docks the editor's shapes and reads them back", () => {
  const binding = readFileSync(path.join(repository, "docs/binding.md"), "utf8");
  const section = binding.slice(binding.indexOf("## Web editors"));
  writeFileSync(path.join(project, "editor.mjs"), firstJs(section).replace(
    "console.log(shapes);", "console.log(JSON.stringify(shapes));"));
  const shapes = JSON.parse(run("editor.mjs").split("\n")[0]);
  assert.deepEqual(shapes.map(({ id, x, y, father }) => [id, x, y, father]),
    [["shop", 40, 10, "page"], ["pay", 60, 30, "shop"], ["ads", 260, 10, "page"]]);
});

const tsc = spawnSync("tsc", ["--version"]).status === 0;
test("the examples type-check against the package's declarations", {
  skip: !tsc && "no tsc (Debian package node-typescript)",
}, () => {
  const binding = readFileSync(path.join(repository, "docs/binding.md"), "utf8");
  const readme = readFileSync(path.join(project, "node_modules/veldock/README.md"), "utf8");
  writeFileSync(path.join(project, "readme.ts"), firstJs(readme));
  writeFileSync(path.join(project, "editor.ts"), firstJs(binding.slice(binding.indexOf("## Web editors"))));
  // The examples are JavaScript: types are checked strictly, but untyped names pass. A use the
  // declarations must refuse: a box of three numbers.
  writeFileSync(path.join(project, "wrong.ts"),
    'import { load } from "veldock";\nconst vd = await load();\nnew vd.Session().symbol("a", "VELUseCase", [0, 1, 2]);\n');
  const check = (file) => spawnSync("tsc", ["--noEmit", "--strict", "--noImplicitAny", "false", "--target", "es2022", "--module", "nodenext",
    "--moduleResolution", "nodenext", file], { cwd: project, encoding: "utf8" });
  for (const file of ["readme.ts", "editor.ts"]) {
    const done = check(file);
    assert.equal(done.status, 0, done.stdout + done.stderr);
  }
  const wrong = check("wrong.ts");
  assert.notEqual(wrong.status, 0);
  assert.match(wrong.stdout, /wrong\.ts\(3,/);
});
