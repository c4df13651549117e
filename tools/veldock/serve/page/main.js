// The studio page: wires the canvas, the bar and the panels to the diagram model and the
// server. Everything a test or an add-on reads is on window.studio.

import { getDiagram, getExplanation, postStatements } from "./api.js";
import { explainLines } from "./explain.js";
import { fileDifferences, nestingSentence } from "./nesting.js";
import { extendBox, fitCamera, noBox, normalizeBox, panBy, resizeBox, screenRect, snap, snapMove, toScreen,
         toWorld, zoomAt } from "./geometry.js";
import { applyAnswer, freshName, hitTest, loadDiagram, outermost, symbolsInBox, viewBounds }
  from "./model.js";
import { drawOrder, slotsBelow } from "./order.js";
import { SPILL, clearTo, drawScene, handles, makeLayer, outline, placeLayer } from "./render.js";
import { KINDS, createStatement, deleteStatements, dockStatement, duplicateStatements,
         moveStatements, redoStatements, resizeStatement, undoStatements } from "./statements.js";
import { describeAnswer, describeRefusal, displayName } from "./status.js";
import { renderTree, revealInTree, updateTree } from "./tree.js";

const canvas = document.getElementById("canvas");
const overlay = document.getElementById("overlay");
const scene = canvas.getContext("2d");
const marks = overlay.getContext("2d");
const treePanel = document.getElementById("tree");
const GRID = 10;
const EDGE = 24;  // pixels from the canvas edge where a drag scrolls the view

const studio = window.studio = {
  diagram: null, viewName: null, selection: new Set(), frames: 0, firstFrameAt: 0, lastFrameAt: 0,
  busy: false, settledAt: 0, showRoutes: true, grid: 0, events: new EventTarget(),
};
let camera = { scale: 1, x: 0, y: 0, height: 0 };
let tool = "select";
let gesture = null;
let layers = null;         // { from: camera, still, moving } while a gesture shows a drawn picture
let sceneDirty = true;
let frameRequested = false;
let settleTimer = 0;
let spaceDown = false;
let hovered = null;
let queue = Promise.resolve();
// The page's own edits, as the number of statements each made, for undo and redo as one.
const edits = { done: [], undone: [] };
// The flags of the symbols drawn here, which the diagram does not list, for duplicates.
const drawnFlags = new Map();

const view = () => studio.diagram && studio.diagram.views.get(studio.viewName);
studio.view = view;

function setStatus({ text, bad }) {
  const message = document.getElementById("message");
  message.textContent = text;
  document.getElementById("status").className = bad ? "bad" : "";
  studio.status = { text, bad };
}

function showCount() {
  const v = view();
  document.getElementById("count").textContent = v ? v.symbols.size + " symbols in " + v.name : "";
}

function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(frame);
}

function frame() {
  frameRequested = false;
  const v = view();
  if (layers) {
    placeLayers();
  } else if (sceneDirty) {
    studio.drawn = drawScene(scene, v, camera, { routes: studio.showRoutes, grid: studio.grid });
    sceneDirty = false;
  }
  drawMarks(v);
  studio.frames++;
  studio.lastFrameAt = performance.now();
  if (!studio.firstFrameAt && v && v.symbols.size) studio.firstFrameAt = studio.lastFrameAt;
}

// The picture of a gesture: the still layer, and the moving one where the drag has it.
function placeLayers() {
  clearTo(scene);
  placeLayer(scene, layers.still, layers.from, camera);
  if (!layers.moving) return;
  const [dx, dy] = gesture && gesture.kind === "move" ? [gesture.dx, gesture.dy] : layers.offset || [0, 0];
  placeLayer(scene, layers.moving, layers.from, camera, dx * camera.scale, -dy * camera.scale);
}

// Selection, hover, handles and the rubber bands: the overlay over the picture.
function drawMarks(v) {
  marks.setTransform(1, 0, 0, 1, 0, 0);
  marks.clearRect(0, 0, overlay.width, overlay.height);
  if (!v) return;
  const moving = gesture && gesture.kind === "move" ? [gesture.dx, gesture.dy] : [0, 0];
  const shift = (box) => [box[0] + moving[0], box[1] + moving[0], box[2] + moving[1], box[3] + moving[1]];
  if (hovered && v.symbols.has(hovered) && !studio.selection.has(hovered))
    outline(marks, camera, v.symbols.get(hovered).box, "#6af", 1.5);
  for (const name of studio.selection) {
    const symbol = v.symbols.get(name);
    if (!symbol) continue;
    const box = gesture && gesture.kind === "resize" && gesture.name === name ? gesture.box : shift(symbol.box);
    outline(marks, camera, box, "#000", 2.5);
    if (studio.selection.size === 1) {
      const father = v.symbols.get(symbol.father);
      if (father && !gesture) outline(marks, camera, father.box, "#e80", 2);
      handles(marks, camera, box);
    }
  }
  if (studio.fileNesting) {
    studio.fileMarked = fileDifferences(v).map((symbol) => symbol.name);
    for (const symbol of fileDifferences(v)) outline(marks, camera, shift(symbol.box), "#c0c", 2, [6, 3]);
  }
  if (gesture && (gesture.kind === "create" || gesture.kind === "marquee") && gesture.moved)
    outline(marks, camera, gesture.box, "#16c", 1, [5, 3]);
}

// Redraws the whole picture now: after a change of the diagram, the camera or the options.
function redraw() {
  layers = null;
  sceneDirty = true;
  frame();
}

// While the camera moves, the last picture is placed anew each frame; the real one is drawn
// once the camera has rested.
function cameraMoved() {
  if (!layers) {
    const still = makeLayer(canvas.width, canvas.height);
    still.getContext("2d").drawImage(canvas, 0, 0);
    layers = { from: { ...camera }, still, moving: null };
  }
  requestFrame();
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => { if (!gesture) redraw(); }, 150);
}

function setCamera(next) {
  if (!layers) cameraMoved();
  camera = { ...next, height: canvas.height };
  cameraMoved();
}

function fit() {
  const v = view();
  camera = fitCamera(v ? [viewBounds(v)] : [], canvas.width, canvas.height);
  redraw();
}
studio.fit = fit;

// Frames one symbol with room around it.
function focus(name) {
  const v = view();
  const symbol = v && v.symbols.get(name);
  if (!symbol) return;
  const [a, b, c, d] = symbol.box;
  const w = b - a, h = d - c;
  camera = fitCamera([[a - 2 * w, b + 2 * w, c - 2 * h, d + 2 * h]], canvas.width, canvas.height);
  redraw();
}
studio.focus = focus;

function resize() {
  for (const c of [canvas, overlay]) { c.width = c.clientWidth; c.height = c.clientHeight; }
  camera = { ...camera, height: canvas.height };
  redraw();
}

function select(names, { add = false } = {}) {
  if (!add) studio.selection = new Set();
  for (const name of names) studio.selection.add(name);
  const last = names[names.length - 1];
  revealInTree(treePanel, view(), last, studio.selection);
  requestFrame();
}
studio.select = (name) => select(name ? [name] : []);

// The bar, the tree and the count for the diagram, after a load (whole) or an answer's changes.
function showDiagram(applied) {
  const v = view() || studio.diagram.views.values().next().value;
  studio.viewName = v ? v.name : null;
  const picker = document.getElementById("views");
  const names = [...studio.diagram.views.keys()];
  picker.hidden = names.length < 2;
  if ([...picker.options].map((o) => o.value).join("\n") !== names.join("\n"))
    picker.replaceChildren(...names.map((n) => new Option(n, n)));
  picker.value = studio.viewName || "";
  for (const name of [...studio.selection]) if (!v || !v.symbols.has(name)) studio.selection.delete(name);
  if (applied.whole) renderTree(treePanel, v, studio.selection);
  else updateTree(treePanel, v, applied, studio.selection);
  showCount();
  studio.events.dispatchEvent(new CustomEvent("diagram", { detail: { diagram: studio.diagram } }));
}

async function reload() {
  const reply = await getDiagram();
  if (!reply.ok) { setStatus(describeRefusal("load", reply.status, reply.body && reply.body.error)); return; }
  studio.diagram = loadDiagram(reply.body);
  showDiagram({ whole: true });
}

// Sends statements as one edit and shows their answer; edits run one after another.
function send(statements, what, { edit = true } = {}) {
  const run = async () => {
    studio.busy = true;
    const started = performance.now();
    try {
      const reply = await postStatements(statements, studio.diagram.revision);
      const answered = performance.now();
      studio.lastAnswerMs = answered - started;
      studio.lastAnswerBytes = reply.bytes;
      if (!reply.ok) {
        studio.lastError = (reply.body && reply.body.error) || (reply.status ? "HTTP " + reply.status : "stopped");
        layers = null;
        redraw();
        setStatus(describeRefusal(what, reply.status, reply.body && reply.body.error));
        return null;
      }
      studio.lastError = null;
      const answer = reply.body;
      let applied = applyAnswer(studio.diagram, answer);
      // Change answers carry no causes: while they are shown, the whole diagram is read.
      if (applied.missing || studio.fileNesting) {
        await reload();
        applied = { ...applied, whole: true };
      }
      if (edit && answer.results.some((r) => r.code !== null)) {
        edits.done.push(statements.length);
        edits.undone = [];
      }
      drawChanges(applied);
      studio.lastRedrawMs = performance.now() - answered;
      studio.redrawnAt = performance.now();
      // The panels once the picture is on the screen: laying them out would hold its frame back.
      await painted();
      studio.paintedAt = performance.now();
      showDiagram(applied);
      setStatus(describeAnswer(view(), answer, applied, what));
      setTimeout(() => addEvents(answer.events, answer.eventCount), 0);
      return answer;
    } finally {
      studio.busy = false;
      studio.settledAt = performance.now();
    }
  };
  const next = queue.then(run, run);
  queue = next.catch(() => {});
  return next;
}
studio.send = send;

// Resolves once the frame that shows what was drawn has been painted: a task posted from the
// frame's callback runs after the frame's layout and paint. A page out of sight draws no
// frames: then after 100 ms.
function painted() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    requestAnimationFrame(() => channel.port2.postMessage(null));
    setTimeout(resolve, 100);
  });
}

// Whether the canvas holds the picture of the diagram before the answer, as the camera shows
// it now: drawn, or the layers of a gesture placed where they were drawn.
function pictureShown() {
  if (!layers) return !sceneDirty;
  return !gesture && ["scale", "x", "y", "height"].every((k) => layers.from[k] === camera[k]);
}

// Draws what an answer changed: the part of the canvas its boxes cover, over the picture
// shown; the whole picture when the answer replaced the diagram or the canvas shows another.
function drawChanges(applied) {
  if (applied.whole || !pictureShown()) { redraw(); return; }
  const clip = screenRect(camera, applied.boxes, canvas.width, canvas.height, SPILL);
  if (layers) {
    placeLayers();
    layers = null;
  }
  if (clip) drawScene(scene, view(), camera, { routes: studio.showRoutes, grid: studio.grid, clip });
  frame();
}

// The answer spells the first events of a post and counts them all.
function addEvents(events, count = events.length) {
  const panel = document.getElementById("events");
  if (!events.length) return;
  const more = count > events.length ? [`… and ${count - events.length} more`] : [];
  const lines = [...events.slice(-400), ...more];
  const kept = (panel.textContent + lines.join("\n") + "\n").split("\n").slice(-400);
  panel.textContent = kept.join("\n");
  panel.scrollTop = panel.scrollHeight;
}

async function explain() {
  const panel = document.getElementById("why");
  const name = [...studio.selection].pop();
  if (!name) { panel.textContent = "Select a symbol first."; return; }
  const reply = await getExplanation(name);
  if (!reply.ok) {
    panel.textContent = reply.status ? reply.body.error : describeRefusal("explain", 0).text;
    return;
  }
  panel.textContent = "";
  for (const line of explainLines(reply.body, view())) {
    const div = document.createElement("div");
    div.className = line.className;
    div.style.marginLeft = line.level * 12 + "px";
    div.textContent = line.text;
    panel.appendChild(div);
  }
  const nesting = nestingSentence(view(), name);
  if (nesting) {
    const div = document.createElement("div");
    div.className = "file";
    div.textContent = nesting;
    panel.appendChild(div);
  }
  studio.explained = reply.body;
}

function selected() {
  const v = view();
  return v ? outermost(v, [...studio.selection].filter((n) => v.symbols.has(n))) : [];
}

function moveSelection(dx, dy) {
  const names = selected();
  if (!names.length || (!dx && !dy)) return null;
  return send(moveStatements(names, dx, dy), "move " + names.join(", "));
}

function removeSelection() {
  const names = [...studio.selection];
  if (names.length) return send(deleteStatements(names), "delete " + names.join(", "));
  return null;
}

function undo() {
  const count = edits.done.pop() || 1;
  edits.undone.push(count);
  return send(undoStatements(count), "undo", { edit: false });
}

function redo() {
  const count = edits.undone.pop() || 1;
  edits.done.push(count);
  return send(redoStatements(count), "redo", { edit: false });
}

async function duplicate() {
  const v = view();
  const names = selected();
  if (!v || !names.length) return;
  const offset = [studio.grid || 10, -(studio.grid || 10)];
  const made = duplicateStatements(v, names, offset, (prefix, skip) => freshName(studio.diagram, prefix, skip),
                                   (name) => drawnFlags.get(name));
  made.names.forEach((name, i) => drawnFlags.set(name, drawnFlags.get(names[i])));
  const answer = await send(made.statements, "duplicate " + names.join(", "));
  if (answer) select(made.names);
}

async function create(box) {
  const kind = KINDS[tool];
  const refused = [];
  for (let attempt = 0; attempt < 8; attempt++) {
    const name = freshName(studio.diagram, kind.prefix, refused);
    const answer = await send([createStatement(name, kind, box, studio.viewName)], "create " + name);
    if (answer) { drawnFlags.set(name, kind.flags); select([name]); return; }
    if (!studio.lastError || !studio.lastError.includes("is already declared")) return;
    refused.push(name);
  }
}

// ---- pointer gestures ----

function pointerAt(event) {
  const rect = overlay.getBoundingClientRect();
  return [event.clientX - rect.left, event.clientY - rect.top];
}

function handleAt(sx, sy) {
  const v = view();
  if (studio.selection.size !== 1 || !v) return null;
  const symbol = v.symbols.get([...studio.selection][0]);
  if (!symbol) return null;
  const [a, b, c, d] = symbol.box;
  for (const [wx, wy, handle] of [[a, c, [0, 2]], [b, c, [1, 2]], [a, d, [0, 3]], [b, d, [1, 3]]]) {
    const [hx, hy] = toScreen(camera, wx, wy);
    if (Math.abs(hx - sx) <= 6 && Math.abs(hy - sy) <= 6) return { name: symbol.name, handle };
  }
  return null;
}

function startMove(base, names) {
  const v = view();
  // The slots of what moves: the names and what is docked below them.
  const moving = [];
  for (const name of names) {
    const { slot } = v.symbols.get(name);
    moving.push(slot);
    for (const inner of slotsBelow(v, slot)) moving.push(inner);
  }
  gesture = { ...base, kind: "move", names, moving, anchor: v.symbols.get(names[0]).box };
}

// The picture split for a move: the still part and the moving part, each drawn once.
function moveLayers() {
  const v = view();
  const mask = new Uint8Array(v.packed.used);
  const moved = noBox();
  for (const slot of gesture.moving) {
    mask[slot] = 1;
    extendBox(moved, v.packed.boxes, 4 * slot);
  }
  const still = makeLayer(canvas.width, canvas.height);
  const stillOptions = { skip: mask, routes: studio.showRoutes, grid: studio.grid };
  // The picture shown holds all but the moving part already: only where that lies is drawn anew.
  if (pictureShown() && !layers) {
    still.getContext("2d").drawImage(canvas, 0, 0);
    stillOptions.clip = screenRect(camera, [moved], canvas.width, canvas.height, SPILL);
  }
  if (stillOptions.clip !== null) drawScene(still.getContext("2d"), v, camera, stillOptions);
  const moving = makeLayer(canvas.width, canvas.height);
  drawScene(moving.getContext("2d"), v, camera, { keep: mask, transparent: true });
  layers = { from: { ...camera }, still, moving };
}

overlay.addEventListener("mousedown", (event) => {
  const [sx, sy] = pointerAt(event);
  const [wx, wy] = toWorld(camera, sx, sy);
  const base = { startX: sx, startY: sy, lastX: sx, lastY: sy, wx, wy, moved: false, dx: 0, dy: 0 };
  const v = view();
  if (event.button === 1 || (event.button === 0 && spaceDown)) {
    event.preventDefault();
    gesture = { ...base, kind: "pan" };
    return;
  }
  if (event.button !== 0 || !v) return;
  if (tool !== "select") { gesture = { ...base, kind: "create", box: [wx, wx, wy, wy] }; return; }
  const handle = handleAt(sx, sy);
  if (handle) {
    gesture = { ...base, kind: "resize", ...handle, box: v.symbols.get(handle.name).box.slice() };
    return;
  }
  const target = hitTest(v, wx, wy);
  if (!target) {
    if (!event.shiftKey) select([]);
    gesture = { ...base, kind: "marquee", add: event.shiftKey, box: [wx, wx, wy, wy] };
    return;
  }
  if (event.shiftKey && studio.selection.has(target.name)) {
    studio.selection.delete(target.name);
    select([], { add: true });
    return;
  }
  if (event.shiftKey) select([target.name], { add: true });
  else if (!studio.selection.has(target.name)) select([target.name]);
  startMove(base, selected());
});

// Dragging near or past the canvas edge scrolls the view that way.
function edgeScroll(sx, sy) {
  const speed = (at, size) => (at < EDGE ? at - EDGE : at > size - EDGE ? at - (size - EDGE) : 0);
  return [speed(sx, overlay.width) * 0.5, speed(sy, overlay.height) * 0.5];
}

function track(sx, sy) {
  if (Math.abs(sx - gesture.startX) + Math.abs(sy - gesture.startY) > 2) gesture.moved = true;
  const [wx, wy] = toWorld(camera, sx, sy);
  const grid = studio.grid;
  if (gesture.kind === "pan") {
    camera = panBy(camera, sx - gesture.lastX, sy - gesture.lastY);
    cameraMoved();
  } else if (gesture.kind === "move" && gesture.moved) {
    if (!layers) moveLayers();
    [gesture.dx, gesture.dy] = snapMove(gesture.anchor, wx - gesture.wx, wy - gesture.wy, grid);
  } else if (gesture.kind === "resize") {
    gesture.box = resizeBox(gesture.box, gesture.handle, snap(wx, grid), snap(wy, grid));
  } else if (gesture.kind === "create" || gesture.kind === "marquee") {
    gesture.box = normalizeBox([snap(gesture.wx, grid), snap(wx, grid), snap(gesture.wy, grid), snap(wy, grid)]);
  }
  gesture.lastX = sx;
  gesture.lastY = sy;
  requestFrame();
}

function autoScroll() {
  if (!gesture || gesture.kind === "pan" || !gesture.moved) return;
  const [vx, vy] = edgeScroll(gesture.lastX, gesture.lastY);
  if (!vx && !vy) return;
  // The pictures drawn at the start follow the camera; the drag keeps its hold on the pointer.
  if (!layers) cameraMoved();
  camera = panBy(camera, -vx, -vy);
  track(gesture.lastX, gesture.lastY);
  requestAnimationFrame(autoScroll);
}

window.addEventListener("mousemove", (event) => {
  const [sx, sy] = pointerAt(event);
  if (gesture) {
    const wasEdge = edgeScroll(gesture.lastX, gesture.lastY).some(Boolean);
    track(sx, sy);
    if (!wasEdge && edgeScroll(sx, sy).some(Boolean)) requestAnimationFrame(autoScroll);
    return;
  }
  const v = view();
  if (!v || event.target !== overlay) return;
  const [wx, wy] = toWorld(camera, sx, sy);
  const under = hitTest(v, wx, wy);
  const name = under ? under.name : null;
  if (name === hovered) return;
  hovered = name;
  const nesting = studio.fileNesting && under ? nestingSentence(v, under.name) : null;
  overlay.title = under ? displayName(under, under.name) + " \u2014 " + under.type + (nesting ? "\n" + nesting : "") : "";
  requestFrame();
});

window.addEventListener("mouseup", async () => {
  const done = gesture;
  gesture = null;
  if (!done) return;
  studio.releasedAt = performance.now();
  if (done.kind === "pan") { redraw(); return; }
  if (!done.moved) { requestFrame(); return; }
  if (done.kind === "move") {
    if (!done.dx && !done.dy) { redraw(); return; }
    // The moved picture stays where it was dropped until the answer is drawn.
    layers.offset = [done.dx, done.dy];
    requestFrame();
    await moveSelection(done.dx, done.dy);
  } else if (done.kind === "resize") {
    await send([resizeStatement(done.name, done.box)], "resize " + done.name);
  } else if (done.kind === "create") {
    await create(done.box);
  } else if (done.kind === "marquee") {
    select(symbolsInBox(view(), done.box), { add: done.add });
  }
});

overlay.addEventListener("wheel", (event) => {
  event.preventDefault();
  const [sx, sy] = pointerAt(event);
  if (event.ctrlKey || event.metaKey) setCamera(zoomAt(camera, sx, sy, Math.exp(-event.deltaY * 0.01)));
  else setCamera(panBy(camera, -event.deltaX, -event.deltaY));
}, { passive: false });

overlay.addEventListener("auxclick", (event) => event.preventDefault());

function zoomBy(factor) {
  setCamera(zoomAt(camera, canvas.width / 2, canvas.height / 2, factor));
}

// ---- keys ----

function typing(event) {
  return event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement ||
         event.target instanceof HTMLTextAreaElement;
}

const NUDGE = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };

window.addEventListener("keydown", (event) => {
  if (typing(event)) return;
  const control = event.ctrlKey || event.metaKey;
  const key = event.key.toLowerCase();
  if (event.key === " ") { spaceDown = true; overlay.style.cursor = "grab"; event.preventDefault(); return; }
  if (event.key === "Escape") {
    if (gesture) { gesture = null; redraw(); setStatus({ text: "drag cancelled", bad: false }); }
    else select([]);
    return;
  }
  const action = control && key === "z" && !event.shiftKey ? undo
    : control && (key === "y" || (key === "z" && event.shiftKey)) ? redo
    : control && key === "a" ? () => { const v = view(); if (v) select([...v.symbols.keys()]); }
    : control && key === "d" ? duplicate
    : (control && event.shiftKey && key === "h") || (!control && key === "f") ? fit
    : event.key === "Delete" || event.key === "Backspace" ? removeSelection
    : NUDGE[event.key] ? () => {
      const step = (event.shiftKey ? 10 : 1) * (studio.grid || 1);
      moveSelection(NUDGE[event.key][0] * step, NUDGE[event.key][1] * step);
    }
    : !control && (key === "+" || key === "=") ? () => zoomBy(1.25)
    : !control && key === "-" ? () => zoomBy(0.8)
    : null;
  if (!action) return;
  event.preventDefault();
  action();
});

window.addEventListener("keyup", (event) => {
  if (event.key === " ") { spaceDown = false; overlay.style.cursor = tool === "select" ? "default" : "crosshair"; }
});

// ---- the bar ----

for (const button of document.querySelectorAll("[data-tool]")) {
  button.addEventListener("click", () => {
    tool = button.dataset.tool;
    for (const other of document.querySelectorAll("[data-tool]")) other.classList.toggle("on", other === button);
    overlay.style.cursor = tool === "select" ? "default" : "crosshair";
  });
}

// A button that switches an option on and off; add-ons add theirs the same way.
function addToggle(id, label, title, on, changed) {
  let button = document.getElementById(id);
  if (!button) {
    button = document.createElement("button");
    button.id = id;
    button.textContent = label;
    button.title = title;
    document.getElementById("toggles").appendChild(button);
  }
  button.classList.toggle("on", on);
  button.addEventListener("click", () => {
    on = !on;
    button.classList.toggle("on", on);
    changed(on);
  });
  return button;
}
studio.addToggle = addToggle;

const click = (id, action) => document.getElementById(id).addEventListener("click", action);
click("delete", removeSelection);
click("undo", undo);
click("redo", redo);
click("dock", () => studio.viewName && send([dockStatement(studio.viewName)], "dock " + studio.viewName));
click("whyhere", explain);
click("fit", fit);
click("zoomin", () => zoomBy(1.25));
click("zoomout", () => zoomBy(0.8));
addToggle("routes", "Routes", "Show the routes", true, (on) => { studio.showRoutes = on; redraw(); });
addToggle("filenesting", "File nesting",
          "Mark each symbol the diagram file nests elsewhere than the docking, with why on hover and in Why here?",
          false, async (on) => {
            studio.fileNesting = on;
            studio.fileMarked = [];
            if (on) await reload();
            redraw();
          });
addToggle("grid", "Grid", "A grid of " + GRID + " that moves and new boxes snap to", false, (on) => {
  studio.grid = on ? GRID : 0;
  redraw();
});
treePanel.addEventListener("click", (event) => {
  const name = event.target.dataset && event.target.dataset.name;
  if (!name || !event.target.classList.contains("name")) return;
  event.preventDefault();
  select([name], { add: event.shiftKey });
});
document.getElementById("views").addEventListener("change", async (event) => {
  studio.viewName = event.target.value;
  studio.selection = new Set();
  await reload();
  fit();
});
window.addEventListener("resize", resize);

studio.draw = redraw;
studio.say = setStatus;
// A new document under the page (the static studio opens files): read it whole, afresh.
studio.reload = async () => {
  edits.done.length = 0;
  edits.undone.length = 0;
  await reload();
  fit();
};
studio.clientPoint = (wx, wy) => {
  const rect = overlay.getBoundingClientRect();
  const [sx, sy] = toScreen(camera, wx, wy);
  return [rect.left + sx, rect.top + sy];
};
studio.camera = () => ({ ...camera });
studio.drawOrder = () => { const v = view(); return v ? drawOrder(v).map((s) => s.name) : []; };
studio.hitAt = (wx, wy) => { const v = view(); const hit = v && hitTest(v, wx, wy); return hit ? hit.name : null; };
studio.ready = (async () => {
  resize();
  await reload();
  fit();
  if (studio.diagram) setStatus({ text: "ready", bad: false });
})();
