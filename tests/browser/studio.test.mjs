// Drives the studio page in headless Chromium as a person would: drag, draw, undo, the
// gestures of drawing tools, refusals, the view picker, and a 10,000-symbol diagram's frame
// rate. Prints the timings; asserts behaviour only. The same steps run against `veldock serve`
// and, with STATIC set, against the studio that needs no server, which also opens, takes
// dropped files and saves in the page.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { cleanUp, drag, dragFrameRate, grabPoint, here, launch, open, pageErrors, pixelsOffFullRedraw, scratch,
         screenPoint, serve, settled, shot, staticStudio, status, stop, symbol, veldock, withKey } from "./lib.mjs";

const browser = await launch();
const near = (a, b, tolerance = 1e-3) => Math.abs(a - b) < tolerance;
const revision = (page) => page.evaluate(() => window.studio.diagram.revision);
// The names the docking tree panel shows right under a father (null: the view), when it shows them.
const treeChildren = (page, father) => page.evaluate((name) => {
  const place = name ? document.querySelector(`#tree details[data-name="${name}"]`) : document.querySelector("#tree .top");
  return [...place.querySelectorAll(":scope > .leaf > .name, :scope > details > summary > .name")].map((e) => e.dataset.name);
}, father);

async function step(name, body) {
  await body();
  assert.deepEqual(pageErrors, [], name);
  console.log("ok - " + name);
}

// Runs an action that opens a file in the static studio and waits until the page has read it.
async function opened(page, action) {
  await page.evaluate(() => {
    window.openedFile = new Promise((resolve) =>
      window.studio.events.addEventListener("opened", () => resolve(window.studio.status), { once: true }));
  });
  await action();
  return page.evaluate(() => window.openedFile);
}

// The static studio's own files: Open, a dropped file, Save.
async function staticFiles(page) {
  await step("Open reads a draw.io file and shows its first page docked", async () => {
    const [picker] = await Promise.all([page.waitForFileChooser(), page.click("#open")]);
    const said = await opened(page, () => picker.accept([join(here, "../import/states.drawio")]));
    assert.deepEqual(said, { text: "opened states.drawio", bad: false });
    assert.equal(await page.$eval("#count", (e) => e.textContent), "8 symbols in States");
    assert.equal((await symbol(page, "s1")).father, "m");
    await shot(page, "static-open");
  });

  await step("a scenario dropped on the page replaces the document", async () => {
    const text = readFileSync(join(here, "fixture.dock"), "utf8");
    await opened(page, () => page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], "fixture.dock"));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, text));
    assert.equal(await page.$eval("#count", (e) => e.textContent), "6 symbols in main");
    assert.equal((await symbol(page, "idle")).father, "machine");
  });

  await step("Save downloads the scenario the page holds", async () => {
    await settled(page, () => drag(page, [650, 50], [650, 110]));
    const folder = join(scratch, "downloads");
    const cdp = await page.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
    await page.click("#save");
    const saved = join(folder, "studio.dock");
    for (let i = 0; i < 100 && !existsSync(saved); i++) await new Promise((r) => setTimeout(r, 50));
    const text = readFileSync(saved, "utf8");
    assert.ok(text.startsWith(readFileSync(join(here, "fixture.dock"), "utf8")), text.slice(0, 200));
    assert.match(text, /machine/);
  });

  await step("a file that is no diagram says why and leaves the document", async () => {
    const said = await opened(page, () => page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(["<mxfile><broken"], "broken.drawio"));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }));
    assert.ok(said.bad && said.text.startsWith("cannot open broken.drawio: cannot import broken.drawio"), said.text);
    assert.equal(await page.$eval("#count", (e) => e.textContent), "6 symbols in main");
  });
}

try {
  const small = await serve(join(here, "fixture.dock"));
  const page = await open(browser, small.url);

  await step("the page opens on the diagram and counts the view's symbols", async () => {
    assert.equal((await symbol(page, "idle")).father, "machine");
    assert.equal(await page.$eval("#count", (e) => e.textContent), "6 symbols in main");
    assert.ok(await page.$('link[rel="icon"]'), "a favicon");
    await shot(page, "open");
  });

  await step("dragging a container moves what is docked in it, answered as a change", async () => {
    const before = {};
    for (const name of ["machine", "idle", "start"]) before[name] = (await symbol(page, name)).box;
    await settled(page, () => drag(page, [650, 50], [650, 110]));
    const after = {};
    for (const name of ["machine", "idle", "start"]) after[name] = (await symbol(page, name)).box;
    const dx = after.machine[0] - before.machine[0];
    const dy = after.machine[2] - before.machine[2];
    assert.ok(Math.abs(dy - 60) < 2 && Math.abs(dx) < 2, `machine moved by ${dx},${dy}`);
    for (const name of ["idle", "start"])
      assert.ok(near(after[name][0] - before[name][0], dx) && near(after[name][2] - before[name][2], dy),
                name + " moved along with machine");
    assert.ok(await page.evaluate(() => window.studio.lastAnswerBytes < 4000), "the answer carries the change only");
    assert.equal(await pixelsOffFullRedraw(page), 0, "the changes drawn over the picture make the whole picture");
    await page.evaluate(() => window.studio.select("start"));
    const under = await page.$$eval('#tree details[data-name="machine"] .name', (l) => l.map((e) => e.dataset.name));
    assert.deepEqual(under.sort(), ["idle", "machine", "start"]);
    await shot(page, "drag-container");
  });

  await step("a use case drawn inside the system docks in it; the keys undo and redo it", async () => {
    await page.click('[data-tool="usecase"]');
    await settled(page, () => drag(page, [150, 20], [260, 60]));
    assert.equal((await symbol(page, "uc1")).father, "shop");
    await page.click('[data-tool="select"]');
    await shot(page, "draw-use-case");
    await settled(page, () => withKey(page, "Control", () => page.keyboard.press("z")));
    assert.equal(await symbol(page, "uc1"), null, "undo took the use case out");
    await settled(page, () => withKey(page, "Control", () => page.keyboard.press("y")));
    assert.equal((await symbol(page, "uc1")).father, "shop", "redo brought it back into shop");
  });

  await step("Why here? names the walk in words", async () => {
    await page.evaluate(() => window.studio.select("uc1"));
    await page.click("#whyhere");
    await page.waitForFunction(() => window.studio.explained && window.studio.explained.symbol === "uc1");
    const text = await page.$eval("#why", (e) => e.textContent);
    assert.ok(text.includes("takes it"), text);
    assert.ok(text.includes("the view takes every symbol") && !/\d{12,}/.test(text), text);
    await shot(page, "why-here");
  });

  await step("a symbol docked nowhere is drawn over the container it lies on, and says why", async () => {
    await page.click('[data-tool="symbol"]');
    await settled(page, () => drag(page, [430, 150], [470, 180]));
    await page.click('[data-tool="select"]');
    const loose = await symbol(page, "sym1");
    assert.equal(loose.father, null);
    assert.equal(loose.docks, false);
    const said = await status(page);
    assert.ok(!said.bad && said.text.includes("does not dock"), said.text);
    const order = await page.evaluate(() => window.studio.drawOrder());
    assert.ok(order.indexOf("sym1") > order.indexOf("machine"), "drawn after the container under it");
    const [x, y] = await screenPoint(page, [450, 165]);
    const pixel = await page.evaluate(([px, py]) => {
      const rect = document.getElementById("canvas").getBoundingClientRect();
      return [...document.getElementById("canvas").getContext("2d").getImageData(px - rect.left, py - rect.top, 1, 1).data];
    }, [x, y]);
    assert.deepEqual(pixel.slice(0, 3), [0xee, 0xee, 0xee], "the undocked symbol's fill is on top");
    await page.evaluate(() => window.studio.select("sym1"));
    await page.click("#whyhere");
    await page.waitForFunction(() => window.studio.explained && window.studio.explained.symbol === "sym1");
    assert.ok((await page.$eval("#why", (e) => e.textContent)).includes("does not dock"));
    await shot(page, "undocked-on-top");
  });

  await step("a refused statement is shown as an error", async () => {
    await settled(page, () => page.evaluate(() => window.studio.send([{ op: "delete", name: "nosuch" }], "delete nosuch")));
    const said = await status(page);
    assert.ok(said.bad && said.text.includes("refused") && said.text.includes("nosuch"), said.text);
    assert.equal(await page.$eval("#status", (e) => e.className), "bad");
    await shot(page, "refusal");
  });

  await step("a drag that changes a father says so", async () => {
    const browse = (await symbol(page, "browse")).box;
    await page.evaluate(() => window.studio.select(null));
    await settled(page, () => drag(page, [browse[0] + 5, browse[2] + 5], [browse[0] + 255, browse[2] + 5]));
    assert.equal((await symbol(page, "browse")).father, "main");
    const said = await status(page);
    assert.ok(said.text.startsWith("browse: shop \u2192 main, touches shop's right border"), said.text);
    assert.equal(await pixelsOffFullRedraw(page), 0, "a new father's colours drawn where it lies");
    await page.evaluate(() => window.studio.select("uc1"));
    assert.ok((await treeChildren(page, null)).includes("browse") && !(await treeChildren(page, "shop")).includes("browse"),
              "the tree shows browse in the view");
    await settled(page, () => withKey(page, "Control", () => page.keyboard.press("z")));
    assert.equal((await symbol(page, "browse")).father, "shop");
    assert.ok(!(await treeChildren(page, null)).includes("browse") && (await treeChildren(page, "shop")).includes("browse"),
              "the tree shows browse back in shop");
  });

  await step("shift-click and the marquee select several; they move as one edit and undo as one", async () => {
    await page.evaluate(() => window.studio.select(null));
    const browse = (await symbol(page, "browse")).box;
    const order = (await symbol(page, "order")).box;
    const [bx, by] = await screenPoint(page, [browse[0] + 5, browse[2] + 5]);
    const [ox, oy] = await screenPoint(page, [order[0] + 5, order[2] + 5]);
    await page.mouse.click(bx, by);
    await withKey(page, "Shift", () => page.mouse.click(ox, oy));
    assert.deepEqual(await page.evaluate(() => [...window.studio.selection].sort()), ["browse", "order"]);
    const before = await revision(page);
    await settled(page, () => drag(page, [order[0] + 5, order[2] + 5], [order[0] + 15, order[2] + 5]));
    assert.equal(await revision(page), before + 1, "one post");
    assert.ok(near((await symbol(page, "browse")).box[0], browse[0] + 10, 0.5));
    assert.ok(near((await symbol(page, "order")).box[0], order[0] + 10, 0.5));
    await settled(page, () => withKey(page, "Control", () => page.keyboard.press("z")));
    assert.ok(near((await symbol(page, "browse")).box[0], browse[0]) && near((await symbol(page, "order")).box[0], order[0]),
              "one undo took both back");
    await page.evaluate(() => window.studio.select(null));
    await drag(page, [-5, 130], [130, 190]);
    assert.deepEqual(await page.evaluate(() => [...window.studio.selection].sort()), ["browse"]);
    await shot(page, "marquee");
    await withKey(page, "Control", () => page.keyboard.press("a"));
    assert.equal(await page.evaluate(() => window.studio.selection.size), await page.evaluate(() => window.studio.view().symbols.size));
    assert.equal(await page.evaluate(() => String(window.getSelection())), "", "not the page's text");
  });

  await step("the corner handle resizes; arrows nudge; Ctrl+D duplicates; the grid snaps", async () => {
    await page.evaluate(() => window.studio.select("idle"));
    const idle = (await symbol(page, "idle")).box;
    await settled(page, () => drag(page, [idle[1], idle[3]], [idle[1] + 30, idle[3] + 20]));
    const grown = (await symbol(page, "idle")).box;
    assert.ok(near(grown[1], idle[1] + 30, 1) && near(grown[3], idle[3] + 20, 1), "resized to " + grown);
    await settled(page, () => page.keyboard.press("ArrowRight"));
    assert.ok(near((await symbol(page, "idle")).box[0], grown[0] + 1));
    await settled(page, () => withKey(page, "Shift", () => page.keyboard.press("ArrowUp")));
    assert.ok(near((await symbol(page, "idle")).box[2], grown[2] + 10));
    await settled(page, () => withKey(page, "Control", () => page.keyboard.press("d")));
    const copy = await page.evaluate(() => [...window.studio.selection][0]);
    assert.notEqual(copy, "idle");
    assert.equal((await symbol(page, copy)).type, "VELSMState");
    await page.click("#grid");
    const box = (await symbol(page, copy)).box;
    await settled(page, () => drag(page, [box[0] + 3, box[2] + 3], [box[0] + 40.7, box[2] + 13.2]));
    const snapped = (await symbol(page, copy)).box;
    assert.ok(snapped[0] % 10 === 0 && snapped[2] % 10 === 0, "on the grid: " + snapped);
    await page.click("#grid");
    await shot(page, "resize-nudge-duplicate");
  });

  await step("Escape cancels a drag", async () => {
    const before = await revision(page);
    const idle = (await symbol(page, "idle")).box;
    await page.evaluate(() => window.studio.select(null));
    await drag(page, [idle[0] + 5, idle[2] + 5], [idle[0] + 60, idle[2] + 5], { release: false });
    await page.keyboard.press("Escape");
    await page.mouse.up();
    await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
    assert.equal(await revision(page), before);
    assert.deepEqual((await symbol(page, "idle")).box, idle);
  });

  await step("the wheel pans, Ctrl+wheel zooms, space-drag and middle-drag pan, f fits", async () => {
    const camera = () => page.evaluate(() => window.studio.camera());
    const [cx, cy] = await screenPoint(page, [350, 100]);
    await page.mouse.move(cx, cy);
    const start = await camera();
    await page.mouse.wheel({ deltaY: 120 });
    const panned = await camera();
    assert.ok(panned.y < start.y && panned.scale === start.scale, "the wheel pans down");
    const underPointer = () => page.evaluate(([x, y]) => {
      const c = window.studio.camera();
      const rect = document.getElementById("overlay").getBoundingClientRect();
      return [(x - rect.left) / c.scale + c.x, (c.height - (y - rect.top)) / c.scale + c.y];
    }, [cx, cy]);
    const [wx0, wy0] = await underPointer();
    await withKey(page, "Control", () => page.mouse.wheel({ deltaY: -100 }));
    const zoomed = await camera();
    assert.ok(zoomed.scale > panned.scale, "Ctrl+wheel zooms in");
    const [wx, wy] = await underPointer();
    assert.ok(near(wx, wx0) && near(wy, wy0), "the point under the pointer stays");
    await withKey(page, " ", () => drag(page, [350, 100], [300, 100]));
    assert.ok((await camera()).x > zoomed.x, "space-drag pans");
    const beforeMiddle = await camera();
    await drag(page, [300, 100], [300, 60], { button: "middle" });
    assert.ok((await camera()).y > beforeMiddle.y, "middle-drag pans");
    await page.click("#zoomin");
    assert.ok((await camera()).scale > beforeMiddle.scale);
    await page.keyboard.press("f");
    const fitted = await camera();
    await withKey(page, "Control", () => withKey(page, "Shift", () => page.keyboard.press("H")));
    assert.deepEqual(await camera(), fitted, "Ctrl+Shift+H fits as f does");
    await shot(page, "fitted");
  });

  await step("dragging past the canvas edge scrolls the view", async () => {
    const shop = (await symbol(page, "shop")).box;
    const start = await page.evaluate(() => window.studio.camera());
    await page.evaluate(() => window.studio.select(null));
    const [x, y] = await screenPoint(page, [shop[0] + 5, shop[2] + 5]);
    await page.mouse.move(x, y);
    await page.mouse.down();
    const rect = await page.$eval("#overlay", (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.move(rect.left + 3, y, { steps: 6 });
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    assert.ok((await page.evaluate(() => window.studio.camera())).x < start.x, "scrolled left");
    await page.keyboard.press("Escape");
    await page.mouse.up();
    await page.keyboard.press("f");
  });

  await step("the routes toggle hides the routes", async () => {
    await page.click("#routes");
    assert.equal(await page.evaluate(() => window.studio.showRoutes), false);
    await shot(page, "no-routes");
    await page.click("#routes");
    assert.equal(await page.evaluate(() => window.studio.showRoutes), true);
  });

  await step("the view picker shows another view", async () => {
    await settled(page, () => page.evaluate(() => window.studio.send([
      { op: "view", name: "second", type: "ZULMemDIFView" },
      { op: "create", name: "lonely", type: "VELUseCaseSystem", box: [0, 100, 0, 50], view: "second" }], "add a view")));
    assert.equal(await page.$eval("#views", (e) => e.hidden), false);
    await page.select("#views", "second");
    // The status bar is written once the view is drawn, a frame after the switch.
    await page.waitForFunction(() => window.studio.viewName === "second" && window.studio.view().symbols.has("lonely") &&
      document.querySelector("#count").textContent === "1 symbols in second");
    await shot(page, "second-view");
    await page.select("#views", "main");
    await page.waitForFunction(() => window.studio.viewName === "main");
  });

  await step("the window resized resizes the canvas", async () => {
    await page.setViewport({ width: 900, height: 600 });
    await page.waitForFunction(() => document.getElementById("canvas").width === document.getElementById("canvas").clientWidth);
    const width = await page.$eval("#canvas", (e) => e.width);
    assert.ok(width < 900 && width > 300, "canvas " + width);
    await page.keyboard.press("f");
    await shot(page, "resized");
    await page.setViewport({ width: 1400, height: 900 });
  });

  if (staticStudio) await staticFiles(page);
  if (!staticStudio) await step("a server that stopped is said so", async () => {
    await stop(small);
    await settled(page, () => page.keyboard.press("ArrowLeft").then(() => page.evaluate(() => window.studio.select("shop")))
      .then(() => page.keyboard.press("ArrowLeft")));
    const said = await status(page);
    assert.ok(said.bad && said.text.includes("the studio stopped"), said.text);
    await shot(page, "stopped");
  });
  await page.close();
  if (staticStudio) await stop(small);

  await step("10,000 symbols: first frame, a drag's frames, and a container's drag", async () => {
    const bigFile = join(scratch, "big.dock");
    execFileSync(veldock, ["gen", "--symbols", "10000", "--seed", "3", "--output", bigFile]);
    const big = await serve(bigFile);
    const bigPage = await open(browser, big.url);
    const firstFrame = await bigPage.evaluate(() => window.studio.firstFrameAt);
    const frame = await bigPage.evaluate(() => {
      const start = performance.now();
      for (let i = 0; i < 10; i++) window.studio.draw();
      return (performance.now() - start) / 10;
    });
    const target = await bigPage.evaluate(() => {
      const v = window.studio.view();
      const containers = [...v.children.get(v.name)].map((n) => v.symbols.get(n)).filter((s) => v.children.has(s.name));
      containers.sort((a, b) => (b.box[1] - b.box[0]) * (b.box[3] - b.box[2]) - (a.box[1] - a.box[0]) * (a.box[3] - a.box[2]));
      return { name: containers[0].name, box: containers[0].box, kid: [...v.children.get(containers[0].name)][0] };
    });
    const grab = await grabPoint(bigPage, target.name);
    const fps = await dragFrameRate(bigPage, grab, [grab[0] + 400, grab[1] + 200], 60);
    const kidBefore = await symbol(bigPage, target.kid);
    await settled(bigPage, () => drag(bigPage, grab, [grab[0] + 40, grab[1]]));
    const [answerMs, redrawMs, bytes] = await bigPage.evaluate(() => [window.studio.lastAnswerMs, window.studio.lastRedrawMs,
                                                                        window.studio.lastAnswerBytes]);
    assert.notEqual((await symbol(bigPage, target.kid)).box[0], kidBefore.box[0], "a docked symbol moved with " + target.name);
    assert.equal(await pixelsOffFullRedraw(bigPage), 0, "the moved container and its routes drawn where they changed");
    await shot(bigPage, "big-drag");
    console.log(`studio-bench: 10000 symbols: first frame ${firstFrame.toFixed(0)} ms after navigation, ` +
                `one full frame ${frame.toFixed(1)} ms, ${fps.toFixed(0)} fps dragging ${target.name}, ` +
                `its drag answered in ${answerMs.toFixed(0)} ms (${bytes} bytes) and drawn ${redrawMs.toFixed(0)} ms later`);
    await bigPage.close();
    await stop(big);
  });
  await step("the file's nesting beside the docking: each differing symbol marked, its cause on hover and in Why here?", async () => {
    const diagram = await serve(join(here, "..", "import", "groups.drawio"));
    const filePage = await open(browser, diagram.url);
    assert.deepEqual(await filePage.evaluate(() => window.studio.fileMarked || []), [], "nothing marked before the toggle");
    await filePage.click("#filenesting");
    await filePage.waitForFunction(() => (window.studio.fileMarked || []).length > 0);
    assert.deepEqual((await filePage.evaluate(() => window.studio.fileMarked)).sort(), ["c", "d"]);
    const c = await symbol(filePage, "c");
    const [x, y] = await screenPoint(filePage, [(c.box[0] + c.box[1]) / 2, (c.box[2] + c.box[3]) / 2]);
    await filePage.mouse.move(x, y);
    const cause = "the file nests it in the view Groups: drawn over zone, which the file does not nest it in (in group over)";
    await filePage.waitForFunction((text) => document.getElementById("overlay").title.includes(text), {}, cause);
    await filePage.evaluate(() => window.studio.select("c"));
    await filePage.click("#whyhere");
    await filePage.waitForFunction(() => window.studio.explained && window.studio.explained.symbol === "c");
    assert.ok((await filePage.$eval("#why", (e) => e.textContent)).includes(cause));
    await shot(filePage, "file-nesting");
    await filePage.click("#filenesting");
    assert.deepEqual(await filePage.evaluate(() => window.studio.fileMarked), [], "the toggle takes the marks away");
    await filePage.close();
    await stop(diagram);
  });

  console.log("studio browser tests passed");
} finally {
  await cleanUp(browser);
}
