// The studio's timings on a generated 100,000-symbol diagram (`veldock gen --symbols 100000
// --seed 3`), and the frame rate at 10,000: how long `serve` takes to be ready, the first
// frame, a whole frame of the fitted view, the drag of a plain symbol and of state1 (the
// server's answer, its size, the page's drawing of it, and the time from release to the frame
// with the answer painted), frames a second while dragging and the first move of a drag. Prints one line per measure;
// asserts only that the drags did what they should.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { cpus } from "node:os";
import { cleanUp, drag, dragFrameRate, dragStartMs, grabPoint, launch, open, scratch, serve, settled, stop, symbol,
         veldock } from "./lib.mjs";

const browser = await launch();
const report = (text) => console.log("studio-bench: " + text);

// The drag of one symbol to the right; what it took: the answer as the page saw it, the page's
// drawing of it, and the time from the release to the frame with the answer painted.
async function timedDrag(page, name) {
  const grab = await grabPoint(page, name);
  assert.ok(grab, "a point that grabs " + name);
  const before = await symbol(page, name);
  const camera = await page.evaluate(() => window.studio.camera());
  // Far enough on the screen to be a drag whatever the zoom.
  const by = Math.max(40, 20 / camera.scale);
  await settled(page, () => drag(page, grab, [grab[0] + by, grab[1]]));
  await page.waitForFunction(() => window.studio.paintedAt > window.studio.releasedAt);
  const after = await symbol(page, name);
  assert.ok(Math.abs(after.box[0] - before.box[0] - by) < by / 10, name + " moved by " + by);
  return page.evaluate(() => ({ answerMs: window.studio.lastAnswerMs, bytes: window.studio.lastAnswerBytes,
                                drawMs: window.studio.lastRedrawMs,
                                redrawMs: window.studio.paintedAt - window.studio.releasedAt }));
}

try {
  report(`${cpus().length} cores, veldock ${veldock}`);
  for (const symbols of [10000, 100000]) {
    const file = join(scratch, `gen-${symbols}.dock`);
    execFileSync(veldock, ["gen", "--symbols", String(symbols), "--seed", "3", "--output", file]);
    const server = await serve(file);
    const page = await open(browser, server.url);
    const firstFrame = await page.evaluate(() => window.studio.firstFrameAt);
    // A whole frame of the fitted view, read back so that the canvas has drawn it.
    const fullFrame = await page.evaluate(() => {
      const flush = () => document.getElementById("canvas").getContext("2d").getImageData(0, 0, 1, 1);
      flush();
      const start = performance.now();
      for (let i = 0; i < 10; i++) { window.studio.draw(); flush(); }
      return (performance.now() - start) / 10;
    });
    const plain = await page.evaluate(() => {
      const v = window.studio.view();
      const kinds = [...v.symbols.values()].filter((s) => s.depth >= 2 && !v.children.has(s.name) && s.type === "VELUseCase");
      return kinds.sort((a, b) => (b.box[1] - b.box[0]) - (a.box[1] - a.box[0]))[0].name;
    });
    await page.evaluate((n) => window.studio.focus(n), plain);
    const plainGrab = await grabPoint(page, plain);
    const plainFps = await dragFrameRate(page, plainGrab, [plainGrab[0] + 400, plainGrab[1] + 200]);
    await page.evaluate(() => window.studio.fit());
    const state1Grab = await grabPoint(page, "state1");
    const state1Fps = await dragFrameRate(page, state1Grab, [state1Grab[0] + 400, state1Grab[1] + 200]);
    const state1Start = await dragStartMs(page, state1Grab);
    const held = await page.evaluate(() => {
      const v = window.studio.view();
      let count = 0;
      for (const pending = ["state1"]; pending.length;)
        for (const kid of v.children.get(pending.pop()) || []) { count++; pending.push(kid); }
      return count;
    });
    // A person drags a plain symbol zoomed in on it, and state1 with the whole view shown.
    await page.evaluate((n) => window.studio.focus(n), plain);
    const plainDrag = await timedDrag(page, plain);
    await page.evaluate(() => window.studio.fit());
    const stateDrag = await timedDrag(page, "state1");
    report(`${symbols} symbols: serve ready in ${server.readyMs} ms, first frame ${firstFrame.toFixed(0)} ms after navigation, ` +
           `a whole frame ${fullFrame.toFixed(1)} ms`);
    report(`${symbols} symbols: ${plainFps.toFixed(0)} fps dragging ${plain}, ${state1Fps.toFixed(0)} fps dragging state1 (${held} docked below it), ` +
           `the first move of state1's drag ${state1Start.toFixed(0)} ms`);
    for (const [name, timed] of [[plain, plainDrag], ["state1", stateDrag]])
      report(`${symbols} symbols: drag of ${name}: answered in ${timed.answerMs.toFixed(0)} ms, ${timed.bytes} bytes, ` +
             `drawn ${timed.drawMs.toFixed(0)} ms later, redrawn ${timed.redrawMs.toFixed(0)} ms after release`);
    await page.close();
    await stop(server);
  }
} finally {
  await cleanUp(browser);
}
