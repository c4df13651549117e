// The docking tree panel: a container's children are built when it is first opened, so that a
// view of 100,000 symbols opens at once.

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

function node(view, name, selected) {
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
      for (const kid of view.children.get(name) || []) details.appendChild(node(view, kid, selected));
  };
  details.addEventListener("toggle", () => details.open && details.build());
  return details;
}

export function renderTree(panel, view, selected) {
  panel.textContent = "";
  if (!view) return;
  const root = document.createElement("div");
  root.textContent = view.name + " (view)";
  panel.appendChild(root);
  for (const name of view.children.get(view.name) || []) panel.appendChild(node(view, name, selected));
  const loose = [...view.symbols.values()].filter((s) => s.father === null);
  if (!loose.length) return;
  const title = document.createElement("div");
  title.textContent = "docked nowhere:";
  panel.appendChild(title);
  for (const symbol of loose.slice(0, MAX_LOOSE)) panel.appendChild(node(view, symbol.name, selected));
  if (loose.length > MAX_LOOSE) {
    const more = document.createElement("div");
    more.textContent = "\u2026 and " + (loose.length - MAX_LOOSE) + " more";
    panel.appendChild(more);
  }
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
