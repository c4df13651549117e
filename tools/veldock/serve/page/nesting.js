// The diagram file's nesting beside the docking: each symbol whose docking father is not its
// parent in the file it came from, with the cause the server gives ("sticks out of m (left by
// 5)"). main.js marks them while the "File nesting" toggle is on, and says the cause on hover
// and under "Why here?".

import { displayName } from "./status.js";

// The symbols of the view that the file nests elsewhere than the docking does.
export function fileDifferences(view) {
  if (!view) return [];
  return [...view.symbols.values()].filter((symbol) => symbol.cause);
}

// One sentence for a person; null when the file and the docking agree.
export function nestingSentence(view, name) {
  const symbol = view && view.symbols.get(name);
  if (!symbol || !symbol.cause) return null;
  const parent = view.symbols.get(symbol.fileParent);
  const where = parent ? displayName(parent, symbol.fileParent) : "the view " + symbol.fileParent;
  return "the file nests it in " + where + ": " + symbol.cause;
}
