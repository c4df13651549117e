// Drives the studio page in headless Chromium: open a diagram, drag a container, draw a use
// case, undo and redo with the keys, ask "Why here?", and time a 10,000-symbol diagram.
// VELDOCK is the console, OUT the folder for screenshots, CHROMIUM the browser (else
// chromium on PATH). Prints the timings; asserts behaviour only.
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, delimiter } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
const veldock = process.env.VELDOCK;
const out = process.env.OUT || join(here, "screenshots");
assert.ok(veldock && existsSync(veldock), "set VELDOCK to the veldock binary");
mkdirSync(out, { recursive: true });

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(folder, name))) return join(folder, name);
  throw new Error("no chromium on PATH; set CHROMIUM");
}

const running = new Set();
const pageErrors = [];

// Starts `veldock serve FILE --port 0` and resolves with its address once it prints it.
function serve(file) {
  const child = spawn(veldock, ["serve", file, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  running.add(child);
  return new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const line = text.split("\n")[0];
      const match = /^veldock: serving (http:\/\/\S+\/)$/.exec(line);
      if (text.includes("\n")) match ? resolve({ child, url: match[1] }) : reject(new Error(line));
    });
    child.on("exit", (code) => reject(new Error("veldock serve exited with " + code)));
  });
}

// Stops the server with SIGINT and checks that it ended cleanly.
function stop(server) {
  return new Promise((resolve) => {
    server.child.removeAllListeners("exit");
    server.child.on("exit", (code, signal) => {
      running.delete(server.child);
      assert.equal(code, 0, "veldock serve ended with " + (signal || code));
      resolve();
    });
    server.child.kill("SIGINT");
  });
}

const profile = mkdtempSync(join(tmpdir(), "veldock-studio-"));
const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--window-size=1400,900"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: findChromium(), args: flags,
                                         defaultViewport: { width: 1400, height: 900 } });
let step = 0;
async function shot(page, name) {
  step += 1;
  await page.screenshot({ path: join(out, String(step).padStart(2, "0") + "-" + name + ".png") });
}

async function symbol(page, name) {
  return page.evaluate((n) => {
    const s = window.studio.byName.get(n);
    return s ? { box: s.box, father: s.father } : null;
  }, name);
}

// Runs an action and waits until the page has drawn the server's answer to it.
async function settled(page, action) {
  const before = await page.evaluate(() => window.studio.settledAt || 0);
  await action();
  await page.waitForFunction((t) => (window.studio.settledAt || 0) > t && !window.studio.busy,
                             { timeout: 20000 }, before);
  assert.deepEqual(pageErrors, []);
}

async function drag(page, from, to) {
  const [x0, y0] = await page.evaluate((p) => window.studio.clientPoint(p[0], p[1]), from);
  const [x1, y1] = await page.evaluate((p) => window.studio.clientPoint(p[0], p[1]), to);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.mouse.move((x0 + x1) / 2, (y0 + y1) / 2, { steps: 4 });
  await page.mouse.move(x1, y1, { steps: 4 });
  await page.mouse.up();
}

async function open(url) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => pageErrors.push(error));
  await page.goto(url);
  await page.evaluate(() => window.studio.ready);
  assert.deepEqual(pageErrors, []);
  return page;
}

try {
  const small = await serve(join(here, "fixture.dock"));
  const page = await open(small.url);
  assert.equal((await symbol(page, "idle")).father, "machine");
  await shot(page, "open");

  // Drag the state by its free corner area: what is docked in it moves along.
  const before = {};
  for (const name of ["machine", "idle", "start"]) before[name] = (await symbol(page, name)).box;
  await settled(page, () => drag(page, [650, 50], [650, 110]));
  const after = {};
  for (const name of ["machine", "idle", "start"]) after[name] = (await symbol(page, name)).box;
  const dx = after.machine[0] - before.machine[0];
  const dy = after.machine[2] - before.machine[2];
  assert.ok(Math.abs(dy - 60) < 2 && Math.abs(dx) < 2, `machine moved by ${dx},${dy}`);
  // Docked symbols move by the same displacement (in single precision).
  const near = (a, b) => Math.abs(a - b) < 1e-3;
  for (const name of ["idle", "start"])
    assert.ok(near(after[name][0] - before[name][0], dx) && near(after[name][2] - before[name][2], dy),
              name + " moved along with machine");
  // The tree panel lists both under the state once it is opened down to one of them.
  await page.evaluate(() => window.studio.select("start"));
  const under = await page.$$eval('#tree details[data-name="machine"] .name',
                                  (labels) => labels.map((l) => l.dataset.name));
  assert.deepEqual(under.sort(), ["idle", "machine", "start"]);
  await shot(page, "drag-container");

  // Draw a use case inside the system.
  await page.click('[data-tool="usecase"]');
  await settled(page, () => drag(page, [150, 20], [260, 60]));
  const drawn = await symbol(page, "uc1");
  assert.ok(drawn, "a use case uc1 was created");
  assert.equal(drawn.father, "shop");
  await page.click('[data-tool="select"]');
  await shot(page, "draw-use-case");

  // Undo and redo with the keys.
  await settled(page, () => page.keyboard.down("Control").then(() => page.keyboard.press("z"))
                                .then(() => page.keyboard.up("Control")));
  assert.equal(await symbol(page, "uc1"), null, "undo took the use case out");
  await shot(page, "undo");
  await settled(page, () => page.keyboard.down("Control").then(() => page.keyboard.press("y"))
                                .then(() => page.keyboard.up("Control")));
  assert.equal((await symbol(page, "uc1")).father, "shop", "redo brought it back into shop");
  await shot(page, "redo");

  // "Why here?" for the new use case.
  await page.evaluate(() => window.studio.select("uc1"));
  await page.click("#whyhere");
  await page.waitForFunction(() => window.studio.explained && window.studio.explained.symbol === "uc1");
  const why = await page.evaluate(() => window.studio.explained);
  assert.equal(why.endsAt, "shop");
  assert.ok((await page.$eval("#why", (e) => e.textContent)).includes("takes it"));
  await shot(page, "why-here");
  await page.close();
  await stop(small);

  // 10,000 symbols: the first frame, one frame, and one drag of a container.
  const bigFile = join(profile, "big.dock");
  execFileSync(veldock, ["gen", "--symbols", "10000", "--seed", "3", "--output", bigFile]);
  const big = await serve(bigFile);
  const bigPage = await open(big.url);
  const firstFrame = await bigPage.evaluate(() => window.studio.firstFrameAt);
  const frame = await bigPage.evaluate(() => {
    const start = performance.now();
    for (let i = 0; i < 10; i++) window.studio.draw();
    return (performance.now() - start) / 10;
  });
  await shot(bigPage, "big-open");
  // The largest container docked in the view: grabbed just inside its low corner.
  const target = await bigPage.evaluate(() => {
    const containers = window.studio.symbols.filter((s) => s.depth === 1 && window.studio.children.has(s.name));
    containers.sort((a, b) => (b.box[1] - b.box[0]) * (b.box[3] - b.box[2]) - (a.box[1] - a.box[0]) * (a.box[3] - a.box[2]));
    const s = containers[0];
    return { name: s.name, box: s.box, kids: window.studio.children.get(s.name) };
  });
  const grab = [target.box[0] + (target.box[1] - target.box[0]) * 0.002,
                target.box[2] + (target.box[3] - target.box[2]) * 0.002];
  const kidBefore = await symbol(bigPage, target.kids[0]);
  const dragStart = Date.now();
  await settled(bigPage, () => drag(bigPage, grab, [grab[0] + 40, grab[1]]));
  await bigPage.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  const dragTime = Date.now() - dragStart;
  const [answerMs, redrawMs] = await bigPage.evaluate(() => [window.studio.lastAnswerMs,
                                                              window.studio.lastRedrawMs]);
  const kidAfter = await symbol(bigPage, target.kids[0]);
  assert.notEqual(kidAfter.box[0], kidBefore.box[0], "a docked symbol moved with " + target.name);
  await shot(bigPage, "big-drag");
  console.log(`studio-bench: 10000 symbols: first frame ${firstFrame.toFixed(0)} ms after navigation, ` +
              `one frame ${frame.toFixed(1)} ms, drag of ${target.name} (${target.kids.length} docked) ` +
              `${dragTime} ms from press to the redrawn answer (server ${answerMs.toFixed(0)} ms, ` +
              `reading and drawing it ${redrawMs.toFixed(0)} ms)`);
  await bigPage.close();
  await stop(big);
  console.log("studio browser tests passed; screenshots in " + out);
} finally {
  for (const child of running) child.kill("SIGKILL");
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
