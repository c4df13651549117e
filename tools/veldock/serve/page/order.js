// The order a person reads the picture in: the docking tree depth first, larger boxes before
// smaller ones among siblings, so that docked symbols lie over their fathers; then what is
// docked nowhere, larger first, over whatever it overlaps.
//
// Each father's children stay sorted between changes, so that a change sorts again only the
// fathers it touched; the order is then walked anew from the sorted lists, over the slots of
// the packed symbols (packed.js), which costs a pass over typed arrays, not a sort of the view.
//
//   childrenChanged(view, father);  sizeChanged(view, symbol);
//   orderSlots(view);  // { slots: Int32Array, count }, what drawing reads
//   drawOrder(view);   // the symbols in that order
//   slotsBelow(view, slot);  // the slots docked below a symbol's, at every level

const NONE = new Int32Array(0);

// The view's state of the order, kept on it: each father's sorted children by its slot (the
// view's own in root), and the slots walked last.
export function orderState() {
  return { kids: [], root: null, loose: null, looseResized: false, walked: new Int32Array(0), walk: 0,
           slots: null, count: 0, below: new Int32Array(0), belowWalk: 0, areas: new Float64Array(0) };
}

// A father gained or lost children.
export function childrenChanged(view, father) {
  const state = view.ordering;
  view.order = null;
  // Before the first walk nothing is sorted yet.
  if (state.walk === 0) return;
  if (father === view.name) state.root = null;
  else if (father !== null && view.packed.slots.has(father)) {
    const slot = view.packed.slots.get(father);
    if (slot < state.kids.length) state.kids[slot] = undefined;
  }
  state.slots = null;
}

// A symbol's box changed its area: its place among its siblings may have changed.
export function sizeChanged(view, symbol) {
  childrenChanged(view, symbol.father);
  const { walked, walk } = view.ordering;
  if (walked[symbol.slot] !== walk) view.ordering.looseResized = true;
}

// Each slot's area, for the sorts: a typed array read as the sort compares.
function areasOf(view, slots) {
  const { packed } = view;
  const state = view.ordering;
  if (state.areas.length < packed.used) state.areas = new Float64Array(packed.depths.length);
  const { boxes } = packed;
  for (const slot of slots) {
    const at = 4 * slot;
    state.areas[slot] = (boxes[at + 1] - boxes[at]) * (boxes[at + 3] - boxes[at + 2]);
  }
  return state.areas;
}

// A father's children as slots, smaller first, so that the larger ones come off the end of
// the walk's stack first.
function sortChildren(view, name) {
  const names = view.children.get(name);
  if (!names) return NONE;
  const { packed } = view;
  const kids = [];
  for (const kid of names) {
    const slot = packed.slots.get(kid);
    if (slot !== undefined && packed.live[slot]) kids.push(slot);
  }
  const areas = areasOf(view, kids);
  kids.sort((a, b) => areas[a] - areas[b]);
  return Int32Array.from(kids);
}

function childrenOf(view, slot) {
  const state = view.ordering;
  return state.kids[slot] ??= sortChildren(view, view.packed.symbols[slot].name);
}

// Whether the slots the last walk left out are those this walk left out, at the same sizes.
function looseHolds(view, walk, count) {
  const { loose, looseResized, walked } = view.ordering;
  if (!loose || looseResized || loose.length !== count) return false;
  return loose.every((slot) => walked[slot] !== walk && view.packed.live[slot]);
}

function sortLoose(view, walk) {
  const { packed } = view;
  const { walked } = view.ordering;
  const loose = [];
  for (let slot = 0; slot < packed.used; slot++) if (packed.live[slot] && walked[slot] !== walk) loose.push(slot);
  const areas = areasOf(view, loose);
  return loose.sort((a, b) => areas[b] - areas[a]);
}

// Room in the state for every slot of the view.
function makeRoom(view) {
  const state = view.ordering;
  const { packed } = view;
  if (state.walked.length < packed.used) state.walked = new Int32Array(packed.depths.length);
  if (state.below.length < packed.used) state.below = new Int32Array(packed.depths.length);
  // Filled in order, so that the array stays a packed one and not a dictionary.
  while (state.kids.length < packed.used) state.kids.push(undefined);
}

export function slotsBelow(view, slot) {
  makeRoom(view);
  const state = view.ordering;
  const seen = state.below;
  const walk = ++state.belowWalk;
  seen[slot] = walk;
  const out = [];
  for (const pending = [slot]; pending.length;) {
    for (const kid of childrenOf(view, pending.pop())) {
      if (seen[kid] === walk) continue;
      seen[kid] = walk;
      out.push(kid);
      pending.push(kid);
    }
  }
  return out;
}

function walkTree(view) {
  makeRoom(view);
  const state = view.ordering;
  const { packed } = view;
  const walked = state.walked;
  const walk = ++state.walk;
  const slots = new Int32Array(packed.used);
  let count = 0;
  state.root ??= sortChildren(view, view.name);
  const pending = Array.from(state.root);
  while (pending.length) {
    const slot = pending.pop();
    if (walked[slot] === walk) continue;
    walked[slot] = walk;
    slots[count++] = slot;
    for (const kid of childrenOf(view, slot)) pending.push(kid);
  }
  const live = view.symbols.size;
  if (!looseHolds(view, walk, live - count)) {
    state.loose = sortLoose(view, walk);
    state.looseResized = false;
  }
  for (const slot of state.loose) slots[count++] = slot;
  state.slots = slots;
  state.count = count;
}

export function orderSlots(view) {
  if (!view.ordering.slots) walkTree(view);
  return view.ordering;
}

export function drawOrder(view) {
  if (view.order) return view.order;
  const { slots, count } = orderSlots(view);
  const { symbols } = view.packed;
  const order = new Array(count);
  for (let i = 0; i < count; i++) order[i] = symbols[slots[i]];
  view.order = order;
  return order;
}
