// The diagram as the page knows it: views of symbols and routes, built once from the whole
// diagram and then kept current by the server's changes, each applied where it lands.
//
//   const diagram = loadDiagram(json);          // GET /api/diagram, or an answer's "diagram"
//   const applied = applyAnswer(diagram, answer);
//   const view = diagram.views.get("main");
//   hitTest(view, x, y);  drawOrder(view);  subtreeOf(view, "state1");

import { boxArea, boxInside, containsPoint, translateBox } from "./geometry.js";

function makeView(json) {
  const view = { name: json.name, type: json.type, symbols: new Map(), routes: new Map(),
                 children: new Map(), order: null };
  for (const symbol of json.symbols) addSymbol(view, { ...symbol });
  for (const route of json.routes) view.routes.set(route.name, route);
  for (const symbol of view.symbols.values()) symbol.depth = depthOf(view, symbol.name);
  return view;
}

function link(view, symbol) {
  if (symbol.father === null) return;
  let kids = view.children.get(symbol.father);
  if (!kids) view.children.set(symbol.father, kids = new Set());
  kids.add(symbol.name);
}

function unlink(view, symbol) {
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

// The names docked below a symbol, at every level.
export function subtreeOf(view, name) {
  const out = new Set();
  const pending = [name];
  while (pending.length) {
    for (const child of view.children.get(pending.pop()) || [])
      if (!out.has(child) && child !== name) { out.add(child); pending.push(child); }
  }
  return out;
}

function applyStep(diagram, step, applied) {
  for (const change of step.views) {
    const view = diagram.views.get(change.name);
    if (!view) { applied.missing = true; continue; }
    applied.views.add(view.name);
    for (const { subtree, by: [dx, dy], routes = [] } of change.translations) {
      for (const name of subtreeOf(view, subtree)) {
        const symbol = view.symbols.get(name);
        symbol.box = translateBox(symbol.box, dx, dy);
        symbol.position = [symbol.position[0] + dx, symbol.position[1] + dy];
      }
      for (const name of routes) {
        const route = view.routes.get(name);
        if (route) route.points = route.points.map(([x, y]) => [x + dx, y + dy]);
      }
      applied.translated.push({ view: view.name, subtree, by: [dx, dy] });
    }
    const refathered = [];
    for (const next of change.symbols) {
      const before = view.symbols.get(next.name);
      if (before && before.father === next.father && before.docks === next.docks) {
        if (boxArea(before.box) !== boxArea(next.box)) view.order = null;
        Object.assign(before, next, { depth: before.depth });
      } else {
        if (before) unlink(view, before);
        addSymbol(view, { ...next });
        refathered.push(next.name);
        applied.fathers.push({ view: view.name, name: next.name,
                               from: before ? before.father : undefined, to: next.father });
        view.order = null;
      }
      applied.names.add(next.name);
    }
    for (const name of change.removed) {
      const before = view.symbols.get(name);
      if (!before) continue;
      unlink(view, before);
      view.symbols.delete(name);
      applied.removed.push(name);
      view.order = null;
    }
    for (const route of change.routes) view.routes.set(route.name, route);
    for (const name of refathered) {
      for (const inner of [name, ...subtreeOf(view, name)]) {
        const symbol = view.symbols.get(inner);
        if (symbol) symbol.depth = depthOf(view, inner);
      }
    }
  }
}

// Brings the diagram to the answer's revision: the whole diagram when the answer has one,
// else each step of its changes in order. What it did, for the redraw and the status bar.
export function applyAnswer(diagram, answer) {
  const applied = { whole: false, views: new Set(), names: new Set(), fathers: [], removed: [],
                    translated: [], missing: false };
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

// The order a person reads the picture in: the docking tree depth first, larger boxes before
// smaller ones among siblings, so that docked symbols lie over their fathers; then what is
// docked nowhere, larger first, over whatever it overlaps.
export function drawOrder(view) {
  if (view.order) return view.order;
  // Each symbol's area, kept on it for the sorts below.
  for (const symbol of view.symbols.values()) symbol.area = boxArea(symbol.box);
  // Smaller first, so that the larger ones come off the end of the stack first.
  const kidsOf = (name) => {
    const names = view.children.get(name);
    if (!names) return [];
    const kids = [];
    for (const kid of names) { const symbol = view.symbols.get(kid); if (symbol) kids.push(symbol); }
    return kids.sort((a, b) => a.area - b.area);
  };
  const order = [];
  const placed = new Set();
  const pending = kidsOf(view.name);
  while (pending.length) {
    const symbol = pending.pop();
    if (placed.has(symbol)) continue;
    placed.add(symbol);
    order.push(symbol);
    for (const kid of kidsOf(symbol.name)) pending.push(kid);
  }
  const loose = [...view.symbols.values()].filter((s) => !placed.has(s));
  loose.sort((a, b) => b.area - a.area);
  view.order = order.concat(loose);
  return view.order;
}

// The symbol under a world point that is drawn on top: the last in the draw order.
export function hitTest(view, wx, wy) {
  const order = drawOrder(view);
  for (let i = order.length - 1; i >= 0; i--)
    if (containsPoint(order[i].box, wx, wy)) return order[i];
  return null;
}

// The names of the symbols lying wholly inside a box.
export function symbolsInBox(view, box) {
  const out = [];
  for (const symbol of view.symbols.values()) if (boxInside(symbol.box, box)) out.push(symbol.name);
  return out;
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
