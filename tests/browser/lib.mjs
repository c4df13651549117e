// What the studio's browser scripts share: starting `veldock serve`, headless Chromium, and
// driving the page with the mouse and the keys. VELDOCK is the console, OUT the folder for
// screenshots, CHROMIUM the browser (else chromium on PATH). With STATIC naming the folder of
// the studio that needs no server, "serving" a file starts a static file server on that folder
// instead, and the page opens the file itself (index.html?open=...).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createReadStream, mkdtempSync, mkdirSync, rmSync, existsSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { basename, join, dirname, delimiter, extname, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const here = dirname(fileURLToPath(import.meta.url));
export const veldock = process.env.VELDOCK;
export const staticStudio = process.env.STATIC || null;
assert.ok(veldock && existsSync(veldock), "set VELDOCK to the veldock binary");
const out = process.env.OUT || join(here, "screenshots");
mkdirSync(out, { recursive: true });
export const scratch = mkdtempSync(join(tmpdir(), "veldock-studio-"));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(folder, name))) return join(folder, name);
  throw new Error("no chromium on PATH; set CHROMIUM");
}

const running = new Set();
export const pageErrors = [];

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
                ".wasm": "application/wasm" };

// A static file server on loopback for the studio's folder, with FILE beside it under /files/.
function serveStatic(file) {
  const started = Date.now();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const local = path === "/files/" + basename(file) ? file : join(staticStudio, path);
    if (!existsSync(local)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[extname(local)] || "application/octet-stream" });
    createReadStream(local).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    const url = `http://127.0.0.1:${server.address().port}/index.html?open=files/${basename(file)}`;
    resolve({ server, url, readyMs: Date.now() - started });
  }));
}

// Starts `veldock serve FILE --port 0` (or the static studio on FILE); resolves with its
// address and how long it took to print it.
export function serve(file) {
  if (staticStudio) return serveStatic(file);
  const started = Date.now();
  const child = spawn(veldock, ["serve", file, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  running.add(child);
  return new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const line = text.split("\n")[0];
      const match = /^veldock: serving (http:\/\/\S+\/)$/.exec(line);
      if (text.includes("\n")) match ? resolve({ child, url: match[1], readyMs: Date.now() - started }) : reject(new Error(line));
    });
    child.on("exit", (code) => reject(new Error("veldock serve exited with " + code)));
  });
}

// Stops the server with SIGINT and checks that it ended cleanly.
export function stop(server) {
  if (server.server) {
    server.server.closeAllConnections();
    return new Promise((resolve) => server.server.close(resolve));
  }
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

export async function launch() {
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + join(scratch, "profile"), "--window-size=1400,900"];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), args: flags,
                            defaultViewport: { width: 1400, height: 900 } });
}

export async function cleanUp(browser) {
  for (const child of running) child.kill("SIGKILL");
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}

let shots = 0;
export async function shot(page, name) {
  shots += 1;
  await page.screenshot({ path: join(out, String(shots).padStart(2, "0") + "-" + name + ".png") });
}

export async function open(browser, url) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => pageErrors.push(error));
  await page.goto(url);
  await page.evaluate(() => window.studio.ready);
  assert.deepEqual(pageErrors, []);
  return page;
}

export function symbol(page, name) {
  return page.evaluate((n) => {
    const s = window.studio.view().symbols.get(n);
    return s ? { box: s.box, father: s.father, type: s.type, docks: s.docks } : null;
  }, name);
}

// Runs an action and waits until the page has drawn the server's answer to it.
export async function settled(page, action) {
  const before = await page.evaluate(() => window.studio.settledAt || 0);
  await action();
  await page.waitForFunction((t) => (window.studio.settledAt || 0) > t && !window.studio.busy,
                             { timeout: 60000 }, before);
  assert.deepEqual(pageErrors, []);
}

export async function screenPoint(page, world) {
  return page.evaluate((p) => window.studio.clientPoint(p[0], p[1]), world);
}

// A drag from one world point to another, in steps; options.button "middle" for a pan.
export async function drag(page, from, to, { steps = 8, button = "left", release = true } = {}) {
  const [x0, y0] = await screenPoint(page, from);
  const [x1, y1] = await screenPoint(page, to);
  await page.mouse.move(x0, y0);
  await page.mouse.down({ button });
  await page.mouse.move((x0 + x1) / 2, (y0 + y1) / 2, { steps: steps / 2 });
  await page.mouse.move(x1, y1, { steps: steps / 2 });
  if (release) await page.mouse.up({ button });
}

export async function withKey(page, key, action) {
  await page.keyboard.down(key);
  await action();
  await page.keyboard.up(key);
}

export function status(page) {
  return page.evaluate(() => window.studio.status);
}

// Frames a second while dragging a symbol: the press is the browser's, then the page is sent
// one pointer move per animation frame for `frames` frames, and the drag is cancelled.
export async function dragFrameRate(page, from, to, frames = 60) {
  const [x0, y0] = await screenPoint(page, from);
  const [x1, y1] = await screenPoint(page, to);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.mouse.move(x0 + 4, y0 + 4);
  const rate = await page.evaluate(([ax, ay, bx, by, n]) => new Promise((resolve) => {
    let i = 0;
    let started = 0;
    const next = (now) => {
      if (i === 0) started = now;
      if (i === n) { resolve(n / ((now - started) / 1000)); return; }
      i++;
      window.dispatchEvent(new MouseEvent("mousemove", { clientX: ax + ((bx - ax) * i) / n, clientY: ay + ((by - ay) * i) / n }));
      requestAnimationFrame(next);
    };
    requestAnimationFrame(next);
  }), [x0 + 4, y0 + 4, x1, y1, frames]);
  await page.keyboard.press("Escape");
  await page.mouse.up();
  return rate;
}

// How many pixels of the picture on the canvas differ from the picture drawn anew whole: the
// page draws an answer's changes over the picture it shows, which must come to the same.
export function pixelsOffFullRedraw(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const read = () => canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const shown = read();
    window.studio.draw();
    const whole = read();
    let off = 0;
    for (let i = 0; i < whole.length; i += 4)
      if (shown[i] !== whole[i] || shown[i + 1] !== whole[i + 1] || shown[i + 2] !== whole[i + 2]) off++;
    return off;
  });
}

// How long the page takes over the first pointer move of a drag, which draws the pictures the
// rest of the drag places; the drag is cancelled.
export async function dragStartMs(page, from) {
  const [x, y] = await screenPoint(page, from);
  await page.mouse.move(x, y);
  await page.mouse.down();
  const took = await page.evaluate(([px, py]) => {
    const start = performance.now();
    window.dispatchEvent(new MouseEvent("mousemove", { clientX: px + 10, clientY: py + 10 }));
    return performance.now() - start;
  }, [x, y]);
  await page.keyboard.press("Escape");
  await page.mouse.up();
  return took;
}

// A world point where a press grabs the named symbol itself, not one drawn over it.
export function grabPoint(page, name) {
  return page.evaluate((n) => {
    const [a, b, c, d] = window.studio.view().symbols.get(n).box;
    for (let i = 1; i < 400; i++) {
      const point = [a + ((b - a) * (i % 20)) / 20 + (b - a) * 0.002, c + ((d - c) * Math.floor(i / 20)) / 20 + (d - c) * 0.002];
      if (window.studio.hitAt(point[0], point[1]) === n) return point;
    }
    return null;
  }, name);
}
