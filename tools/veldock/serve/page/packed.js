// What the loops over every symbol of a view read (drawing, the draw order, hit tests, a
// translation), side by side in typed arrays indexed by each symbol's slot: four numbers of
// box from 4 * slot, two of position from 2 * slot, the depth, and whether it is docked.
// Reading a symbol object costs these loops ten times what reading there costs, since 100,000
// objects lie all over the heap. A symbol's box and position are read and written through it
// (symbol.box gives a new array), so that moving a subtree touches none of its objects;
// storeSymbol copies the depth and the docking whenever they change.
//
//   const packed = packedBoxes(count);  const symbol = makeSymbol(packed, json);
//   packed.boxes[4 * symbol.slot + 1];  moveSlot(packed, slot, dx, dy);

// How a symbol is docked, as drawn: in a father, nowhere, or of a kind the module does not dock.
export const DOCKED = 0;
export const LOOSE = 1;
export const UNDOCKED_KIND = 2;

// Room for `count` symbols; more grow the arrays.
export function packedBoxes(count = 0) {
  const room = Math.max(256, count);
  return { boxes: new Float64Array(4 * room), positions: new Float64Array(2 * room), depths: new Int32Array(room),
           kinds: new Uint8Array(room), live: new Uint8Array(room), symbols: [], slots: new Map(), used: 0 };
}

function grow(packed) {
  const grown = (array) => {
    const next = new array.constructor(2 * array.length);
    next.set(array);
    return next;
  };
  packed.boxes = grown(packed.boxes);
  packed.positions = grown(packed.positions);
  packed.depths = grown(packed.depths);
  packed.kinds = grown(packed.kinds);
  packed.live = grown(packed.live);
}

// A name keeps its slot when its symbol is replaced or removed and declared again.
export function slotOf(packed, name) {
  const known = packed.slots.get(name);
  if (known !== undefined) return known;
  const slot = packed.used++;
  if (packed.used > packed.depths.length) grow(packed);
  packed.slots.set(name, slot);
  return slot;
}

class PackedSymbol {
  constructor(packed, slot) {
    this.packed = packed;
    this.slot = slot;
  }

  get box() {
    const boxes = this.packed.boxes, at = 4 * this.slot;
    return [boxes[at], boxes[at + 1], boxes[at + 2], boxes[at + 3]];
  }

  set box(box) {
    this.packed.boxes.set(box, 4 * this.slot);
  }

  get position() {
    const positions = this.packed.positions, at = 2 * this.slot;
    return [positions[at], positions[at + 1]];
  }

  set position(position) {
    this.packed.positions.set(position, 2 * this.slot);
  }
}

// Copies the depth and the docking of a symbol for the loops.
export function storeSymbol(packed, symbol) {
  const slot = symbol.slot;
  packed.depths[slot] = symbol.depth;
  packed.kinds[slot] = symbol.father !== null ? DOCKED : symbol.docks === false ? UNDOCKED_KIND : LOOSE;
  packed.live[slot] = 1;
  packed.symbols[slot] = symbol;
}

// A symbol as the server describes it ({ name, type, box, position, father, ... }), placed in
// the packed arrays.
export function makeSymbol(packed, json) {
  // The box and the position go through their setters into the arrays.
  const symbol = Object.assign(new PackedSymbol(packed, slotOf(packed, json.name)), json);
  storeSymbol(packed, symbol);
  return symbol;
}

export function dropSymbol(packed, symbol) {
  packed.live[symbol.slot] = 0;
  packed.symbols[symbol.slot] = undefined;
}

export function moveSlot(packed, slot, dx, dy) {
  const { boxes, positions } = packed;
  boxes[4 * slot] += dx; boxes[4 * slot + 1] += dx; boxes[4 * slot + 2] += dy; boxes[4 * slot + 3] += dy;
  positions[2 * slot] += dx; positions[2 * slot + 1] += dy;
}
