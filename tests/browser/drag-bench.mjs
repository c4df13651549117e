// The drag of a container holding 23,812 of 100,000 symbols (state1 of `veldock gen --symbols
// 100000`), answered by `veldock serve` and by the studio that needs no server in the same
// run: how long each took to answer the drag, and how long the page then took to draw it.
// VELDOCK is the console (a Release build for figures worth comparing), STATIC the static
// studio's folder. Not part of the tests: it prints figures and asserts nothing of them.
//   VELDOCK=build/package/bin/veldock STATIC=build/wasm/studio node tests/browser/drag-bench.mjs
import { execFileSync } from "node:child_process";
import { join } from "node:path";

const staticFolder = process.env.STATIC;
delete process.env.STATIC;
const lib = await import("./lib.mjs");

const file = join(lib.scratch, "g100k.dock");
execFileSync(lib.veldock, ["gen", "--symbols", "100000", "--output", file]);
const browser = await lib.launch();

async function measure(mode) {
  const served = await lib.serve(file);
  const started = Date.now();
  const page = await lib.open(browser, served.url);
  const openedMs = Date.now() - started;
  const grab = await lib.grabPoint(page, "state1");
  for (let i = 1; i <= 2; i++) {
    await lib.settled(page, () => lib.drag(page, grab, [grab[0] + 300, grab[1]]));
    const [answerMs, redrawMs, bytes] = await page.evaluate(() =>
      [window.studio.lastAnswerMs, window.studio.lastRedrawMs, window.studio.lastAnswerBytes]);
    console.log(`${mode}: opened in ${openedMs} ms; drag ${i} of state1 answered in ` +
                `${answerMs.toFixed(0)} ms (${bytes} bytes), drawn ${redrawMs.toFixed(0)} ms later`);
  }
  await page.close();
  await lib.stop(served);
}

try {
  await measure("server");
  if (staticFolder) {
    lib.useStatic(staticFolder);
    await measure("static");
  }
} finally {
  await lib.cleanUp(browser);
}
