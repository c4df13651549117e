// "Why here?" in words: each offer of the docking walk as one line, symbols named by their
// labels, the view's own area left unsaid.

import { displayName } from "./status.js";

export function explainLines(why, view) {
  const symbol = view && view.symbols.get(why.symbol);
  if (symbol && symbol.docks === false)
    return [{ level: 0, className: "head",
              text: displayName(symbol, why.symbol) + " is a " + symbol.type + " of a kind the module does not dock: " +
                    "no container is offered it, and it stays undocked" }];
  const named = (name) => (name === why.view ? "the view " + name : displayName(view && view.symbols.get(name), name));
  const lines = [{ level: 0, className: "head",
                   text: named(why.symbol) + " is docked in " + (why.father ? named(why.father) : "nothing") }];
  for (const offer of why.offers) {
    const where = offer.level === 0 ? "the view takes every symbol" : "area " + offer.area;
    lines.push({ level: offer.level, className: offer.took ? "took" : "refused",
                 text: named(offer.name) + " (" + where + "): " + (offer.took ? "takes it" : "refuses: " + offer.reason) });
  }
  const end = why.agrees ? "the walk ends at " + (why.endsAt ? named(why.endsAt) : "none")
                         : "the walk ends at " + (why.endsAt ? named(why.endsAt) : "none") + ", but the module has it in " +
                           (why.father ? named(why.father) : "nothing");
  lines.push({ level: 0, className: "end", text: end });
  return lines;
}
