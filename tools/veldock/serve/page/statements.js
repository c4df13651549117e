// The statements the page sends, as the JSON objects the server writes into scenario lines
// with its one writer.

// The palette: the scenario type and flags of each kind a person can draw.
export const KINDS = {
  usecase: { prefix: "uc", type: "VELUseCase" },
  system: { prefix: "sys", type: "VELUseCaseSystem" },
  state: { prefix: "st", type: "VELSMState" },
  component: { prefix: "comp", type: "VELSchSymbolInstance", flags: ["candidate", "plm"] },
  composite: { prefix: "cmp", type: "VELSchSymbolInstance", flags: ["kindA", "plm"] },
  pseudo: { prefix: "ps", type: "VELSMInitialState" },
  symbol: { prefix: "sym", type: "VELSchSymbolInstance" },
};

export function moveStatements(names, dx, dy) {
  return names.map((name) => ({ op: "modify", name, by: [dx, dy] }));
}

export function resizeStatement(name, box) {
  return { op: "modify", name, box };
}

export function createStatement(name, kind, box, view) {
  const statement = { op: "create", name, type: kind.type, box, view };
  if (kind.flags) statement.flags = kind.flags;
  return statement;
}

export function deleteStatements(names) {
  return names.map((name) => ({ op: "delete", name }));
}

export function undoStatements(count) {
  return Array.from({ length: count }, () => ({ op: "undo" }));
}

export function redoStatements(count) {
  return Array.from({ length: count }, () => ({ op: "redo" }));
}

export function dockStatement(view) {
  return { op: "dock", name: view };
}

// Copies of symbols moved by offset, each named by fresh(prefix); a copy keeps the type and,
// when the page knows them, the flags of the kind it was drawn as.
export function duplicateStatements(view, names, offset, fresh, flagsOf = () => undefined) {
  const made = [];
  const statements = [];
  for (const name of names) {
    const symbol = view.symbols.get(name);
    if (!symbol) continue;
    const copy = fresh((name.match(/^[A-Za-z_]+/) || ["copy"])[0], made);
    const [a, b, c, d] = symbol.box;
    const kind = { type: symbol.type, flags: flagsOf(name) };
    statements.push(createStatement(copy, kind, [a + offset[0], b + offset[0], c + offset[1], d + offset[1]],
                                    view.name));
    made.push(copy);
  }
  return { statements, names: made };
}
