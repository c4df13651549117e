// The diagram as the page knows it: views of symbols and routes, built once from the whole
// diagram and then kept current by the server's changes, each applied where it lands.
//
//   const diagram = loadDiagram(json);          // GET /api/diagram, or an answer's "diagram"
//   const applied = applyAnswer(diagram, answer);
//   const view = diagram.views.get("main");
//   hitTest(view, x, y);  symbolsInBox(view, box);

import { boxArea, extendBox, noBox, pointsBounds, translateBox } from "./geometry.js";
import { childrenChanged, orderSlots, orderState, sizeChanged, slotsBelow } from "./order.js";
import { dropSymbol, makeSymbol, moveSlot, packedBoxes, storeSymbol } from "./packed.js";

function makeView(json) {
  const view = { name: json.name, type: json.type, symbols: new Map(), routes: new Map(),
                 children: new Map(), order: null, ordering: orderState(),
                 packed: packedBoxes(json.symbols.length) };
  for (const symbol of json.symbols) {
    const made = makeSymbol(view.packed, symbol);
    made.depth = view.packed.depths[made.slot] = 0;
    addSymbol(view, made);
  }
  for (const route of json.routes) view.routes.set(route.name, route);
  setDepths(view);
  return view;
}

// The depth of each symbol the view's tree reaches, from the view down (depthOf for each
// would walk up from each).
function setDepths(view) {
  for (let level = [view.name], depth = 1; level.length; depth++) {
    const next = [];
    for (const name of level) {
      for (const kid of view.children.get(name) || []) {
        const symbol = view.symbols.get(kid);
        if (!symbol || symbol.depth) continue;
        symbol.depth = view.packed.depths[symbol.slot] = depth;
        next.push(kid);
      }
    }
    level = next;
  }
}

function link(view, symbol) {
  childrenChanged(view, symbol.father);
  if (symbol.father === null) return;
  let kids = view.children.get(symbol.father);
  if (!kids) view.children.set(symbol.father, kids = new Set());
  kids.add(symbol.name);
}

function unlink(view, symbol) {
  childrenChanged(view, symbol.father);
  const kids = symbol.father === null ? null : view.children.get(symbol.father);
  if (!kids) return;
  kids.delete(symbol.name);
  if (!kids.size) view.children.delete(symbol.father);
}

function addSymbol(view, symbol) {
  view.symbols.set(symbol.name, symbol);
  link(view, symbol);
}

export function loadDiagram(json) {
  const file = json.files[0];
  const views = new Map((file ? file.views : []).map((v) => [v.name, makeView(v)]));
  return { revision: json.revision, views };
}

// 1 for a symbol docked in the view, one more for each level below; 0 for one docked nowhere
// (or below such a one).
export function depthOf(view, name) {
  let depth = 0;
  const seen = new Set();
  for (let at = view.symbols.get(name); at; at = view.symbols.get(at.father)) {
    if (at.father === null || seen.has(at.name)) return 0;
    seen.add(at.name);
    depth++;
    if (at.father === view.name) return depth;
  }
  return 0;
}

// Moves what is docked below a symbol, and the routes named, as one translation: the boxes
// move in the packed arrays, and each point where it is.
function translate(view, { subtree, by: [dx, dy], routes = [] }, applied) {
  const root = view.symbols.get(subtree);
  const moved = noBox();
  const { boxes } = view.packed;
  for (const slot of root ? slotsBelow(view, root.slot) : []) {
    moveSlot(view.packed, slot, dx, dy);
    extendBox(moved, boxes, 4 * slot);
  }
  applied.boxes.push(moved, translateBox(moved, -dx, -dy));
  for (const name of routes) {
    const route = view.routes.get(name);
    if (!route) continue;
    applied.boxes.push(pointsBounds(route.points));
    for (const point of route.points) { point[0] += dx; point[1] += dy; }
    route.bounds = pointsBounds(route.points);
    applied.boxes.push(route.bounds);
  }
  applied.translated.push({ view: view.name, subtree, by: [dx, dy] });
}

// The depths below a symbol that has a new father, from its own: its colours, and those of
// what it holds, are drawn anew.
function redepth(view, name, applied, seen) {
  const root = view.symbols.get(name);
  if (!root || seen.has(name)) return;
  root.depth = depthOf(view, name);
  const bounds = noBox();
  for (const pending = [root]; pending.length;) {
    const symbol = pending.pop();
    seen.add(symbol.name);
    storeSymbol(view.packed, symbol);
    extendBox(bounds, symbol.box);
    for (const kid of view.children.get(symbol.name) || []) {
      const inner = view.symbols.get(kid);
      if (!inner || seen.has(kid)) continue;
      inner.depth = symbol.depth ? symbol.depth + 1 : 0;
      pending.push(inner);
    }
  }
  applied.boxes.push(bounds);
}

function applySymbol(view, next, applied, refathered) {
  const before = view.symbols.get(next.name);
  applied.names.add(next.name);
  applied.boxes.push(next.box);
  if (before) applied.boxes.push(before.box);
  if (before && before.father === next.father && before.docks === next.docks) {
    if (boxArea(before.box) !== boxArea(next.box)) sizeChanged(view, before);
    Object.assign(before, next, { depth: before.depth });
    return;
  }
  if (before) unlink(view, before);
  addSymbol(view, makeSymbol(view.packed, next));
  refathered.push(next.name);
  applied.fathers.push({ view: view.name, name: next.name, from: before ? before.father : undefined,
                         to: next.father });
}

function applyStep(diagram, step, applied) {
  for (const change of step.views) {
    const view = diagram.views.get(change.name);
    if (!view) { applied.missing = true; continue; }
    applied.views.add(view.name);
    for (const translation of change.translations) translate(view, translation, applied);
    const refathered = [];
    for (const next of change.symbols) applySymbol(view, next, applied, refathered);
    for (const name of change.removed) {
      const before = view.symbols.get(name);
      if (!before) continue;
      unlink(view, before);
      view.symbols.delete(name);
      dropSymbol(view.packed, before);
      applied.removed.push({ view: view.name, name, from: before.father });
      applied.boxes.push(before.box);
    }
    for (const route of change.routes) {
      const before = view.routes.get(route.name);
      if (before) applied.boxes.push(pointsBounds(before.points));
      applied.boxes.push(pointsBounds(route.points));
      view.routes.set(route.name, route);
    }
    const seen = new Set();
    for (const name of refathered) redepth(view, name, applied, seen);
  }
}

// Brings the diagram to the answer's revision: the whole diagram when the answer has one,
// else each step of its changes in order. What it did, for the redraw and the status bar:
// boxes holds the world boxes whose picture changed, before and after.
export function applyAnswer(diagram, answer) {
  const applied = { whole: false, views: new Set(), names: new Set(), fathers: [], removed: [],
                    translated: [], boxes: [], missing: false };
  if (answer.diagram) {
    const fresh = loadDiagram(answer.diagram);
    diagram.views = fresh.views;
    applied.whole = true;
  } else {
    for (const step of answer.changes) applyStep(diagram, step, applied);
  }
  diagram.revision = answer.revision;
  return applied;
}

// The symbol under a world point that is drawn on top: the last in the draw order.
export function hitTest(view, wx, wy) {
  const { slots, count } = orderSlots(view);
  const { boxes, symbols } = view.packed;
  for (let i = count - 1; i >= 0; i--) {
    const at = 4 * slots[i];
    if (wx >= boxes[at] && wx <= boxes[at + 1] && wy >= boxes[at + 2] && wy <= boxes[at + 3]) return symbols[slots[i]];
  }
  return null;
}

// The names of the symbols lying wholly inside a box.
export function symbolsInBox(view, [e, f, g, h]) {
  const { boxes, live, symbols, used } = view.packed;
  const out = [];
  for (let slot = 0; slot < used; slot++) {
    const at = 4 * slot;
    if (live[slot] && boxes[at] >= e && boxes[at + 1] <= f && boxes[at + 2] >= g && boxes[at + 3] <= h)
      out.push(symbols[slot].name);
  }
  return out;
}

// The box that holds every symbol of the view whose box is a finite one.
export function viewBounds(view) {
  const { boxes, live, used } = view.packed;
  const bounds = noBox();
  for (let slot = 0; slot < used; slot++) {
    const at = 4 * slot;
    if (live[slot] && [0, 1, 2, 3].every((i) => Number.isFinite(boxes[at + i]))) extendBox(bounds, boxes, at);
  }
  return bounds;
}

// The selected names that no other selected name holds: moving a container carries what is
// docked in it, so moving both would move the docked one twice.
export function outermost(view, names) {
  const chosen = new Set(names);
  return names.filter((name) => {
    const seen = new Set();
    for (let at = view.symbols.get(name)?.father; at && !seen.has(at); at = view.symbols.get(at)?.father) {
      if (chosen.has(at)) return false;
      seen.add(at);
    }
    return true;
  });
}

// A name no view, symbol or route of the diagram has, nor one in skip.
export function freshName(diagram, prefix, skip = []) {
  const taken = new Set(skip);
  for (const view of diagram.views.values()) {
    taken.add(view.name);
    for (const name of view.symbols.keys()) taken.add(name);
    for (const name of view.routes.keys()) taken.add(name);
  }
  for (let i = 1; ; i++) if (!taken.has(prefix + i)) return prefix + i;
}
