// The package packs with npm, installs into a fresh project, and the first example of its
// README runs there as it stands.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, test } from "node:test";

import { packageDir } from "./support.mjs";

const project = mkdtempSync(path.join(tmpdir(), "veldock-consumer-"));
after(() => rmSync(project, { recursive: true, force: true }));

test("npm pack gives a package whose README example runs", () => {
  const npm = { cwd: project, encoding: "utf8", env: { ...process.env, npm_config_offline: "true" } };
  const tarball = execFileSync("npm", ["pack", packageDir, "--pack-destination", project], npm).trim();
  writeFileSync(path.join(project, "package.json"), '{"name": "consumer", "type": "module"}');
  execFileSync("npm", ["install", "--no-audit", "--no-fund", path.join(project, tarball)], npm);

  const readme = readFileSync(path.join(project, "node_modules/veldock/README.md"), "utf8");
  const example = /```js\n([\s\S]*?)```/.exec(readme)[1];
  writeFileSync(path.join(project, "example.mjs"), example.replace(
    'console.assert(s.father("browse") === "shop");',
    'if (s.father("browse") !== "shop") throw new Error("browse is not docked in shop");'));
  execFileSync(process.execPath, ["example.mjs"], { cwd: project, encoding: "utf8" });
});
