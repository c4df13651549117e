// The docking tree panel: a container's children are built when it is first opened, so that a
// view of 100,000 symbols opens at once, and an answer's changes of father move the nodes they
// name, so that a change does not build the panel again.

import { displayName } from "./status.js";

const MAX_LOOSE = 200;

function labelFor(view, name, selected) {
  const label = document.createElement("span");
  label.className = "name" + (selected.has(name) ? " selected" : "");
  const symbol = view.symbols.get(name);
  label.textContent = displayName(symbol, name);
  label.dataset.name = name;
  return label;
}

// Each symbol's node in the panel, the last one built for it.
const nodes = new WeakMap();

function node(panel, view, name, selected) {
  const made = makeNode(panel, view, name, selected);
  nodes.get(panel).set(name, made);
  return made;
}

function makeNode(panel, view, name, selected) {
  const kids = view.children.get(name);
  const label = labelFor(view, name, selected);
  if (!kids) {
    const leaf = document.createElement("div");
    leaf.className = "leaf";
    leaf.appendChild(label);
    return leaf;
  }
  const details = document.createElement("details");
  details.dataset.name = name;
  const summary = document.createElement("summary");
  summary.appendChild(label);
  details.appendChild(summary);
  details.build = () => {
    if (details.children.length === 1)
      for (const kid of view.children.get(name) || []) details.appendChild(node(panel, view, kid, selected));
  };
  details.addEventListener("toggle", () => details.open && details.build());
  return details;
}

function renderLoose(panel, view, selected) {
  const section = panel.querySelector(":scope > .loose");
  section.textContent = "";
  const loose = [...view.symbols.values()].filter((s) => s.father === null);
  if (!loose.length) return;
  const title = document.createElement("div");
  title.textContent = "docked nowhere:";
  section.appendChild(title);
  for (const symbol of loose.slice(0, MAX_LOOSE)) section.appendChild(node(panel, view, symbol.name, selected));
  if (loose.length > MAX_LOOSE) {
    const more = document.createElement("div");
    more.textContent = "\u2026 and " + (loose.length - MAX_LOOSE) + " more";
    section.appendChild(more);
  }
}

export function renderTree(panel, view, selected) {
  panel.textContent = "";
  nodes.set(panel, new Map());
  if (!view) return;
  const root = document.createElement("div");
  root.textContent = view.name + " (view)";
  const top = document.createElement("div");
  top.className = "top";
  const loose = document.createElement("div");
  loose.className = "loose";
  panel.append(root, top, loose);
  for (const name of view.children.get(view.name) || []) top.appendChild(node(panel, view, name, selected));
  renderLoose(panel, view, selected);
}

function shown(panel, name) {
  const found = nodes.get(panel).get(name);
  return found && found.isConnected ? found : null;
}

// Where the nodes of a father's children are, when the panel shows them.
function childrenPlace(panel, view, father) {
  if (father === view.name) return panel.querySelector(":scope > .top");
  const details = shown(panel, father);
  return details && details.tagName === "DETAILS" && details.children.length > 1 ? details : null;
}

// A symbol that gained its first child or lost its last one: its node becomes the other kind.
function reshape(panel, view, name, selected) {
  const at = shown(panel, name);
  if (at && (at.tagName === "DETAILS") !== view.children.has(name)) at.replaceWith(node(panel, view, name, selected));
}

// Moves the nodes of the symbols whose father an answer changed, takes out those it removed,
// and writes the labels of those it changed.
export function updateTree(panel, view, applied, selected) {
  if (!view || !nodes.has(panel)) return;
  const ours = (change) => change.view === view.name;
  let loose = false;
  for (const { name, from } of applied.removed.filter(ours)) {
    shown(panel, name)?.remove();
    reshape(panel, view, from, selected);
    loose ||= from === null;
  }
  for (const { name, from, to } of applied.fathers.filter(ours)) {
    const moved = shown(panel, name);
    moved?.remove();
    loose ||= from === null || to === null;
    reshape(panel, view, from, selected);
    reshape(panel, view, to, selected);
    const place = to === null ? null : childrenPlace(panel, view, to);
    if (place) place.appendChild(moved || node(panel, view, name, selected));
  }
  for (const name of applied.names) {
    const label = shown(panel, name)?.querySelector(".name");
    const text = label && displayName(view.symbols.get(name), name);
    if (label && label.textContent !== text) label.textContent = text;
  }
  if (loose) renderLoose(panel, view, selected);
}

// Opens the tree down to a symbol and marks the selected ones.
export function revealInTree(panel, view, name, selected) {
  for (const marked of panel.querySelectorAll(".name.selected"))
    if (!selected.has(marked.dataset.name)) marked.classList.remove("selected");
  if (!name || !view || !view.symbols.has(name)) return;
  const path = [];
  const seen = new Set();
  for (let at = view.symbols.get(name).father; at && view.symbols.has(at) && !seen.has(at);
       at = view.symbols.get(at).father) { path.unshift(at); seen.add(at); }
  for (const step of path) {
    const details = panel.querySelector(`details[data-name="${CSS.escape(step)}"]`);
    if (!details) break;
    details.build();
    details.open = true;
  }
  const label = panel.querySelector(`.name[data-name="${CSS.escape(name)}"]`);
  if (label) { label.classList.add("selected"); label.scrollIntoView({ block: "nearest" }); }
}
