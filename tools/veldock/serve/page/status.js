// What the status bar says of an answer: one sentence for each refusal, failure or change of
// father, so that a refused statement never reads as success.

const RESULTS = {
  S_FALSE: "nothing happened: the module had nothing to do for it (S_FALSE)",
  E_INVALIDARG: "the module refused it: it cannot dock that symbol there (E_INVALIDARG)",
  E_FAIL: "the module failed: the edit could not be carried out (E_FAIL)",
};

export const STOPPED = "the studio stopped: its server does not answer (start veldock serve again)";

// The name a person knows a symbol by: its label, with the name after it when they differ.
export function displayName(symbol, name) {
  if (!symbol || !symbol.label || symbol.label === name) return name;
  return symbol.label + " (" + name + ")";
}

// "browse: shop → main, touches shop's right border"
export function fatherSentence(view, change) {
  const symbol = view.symbols.get(change.name);
  const from = change.from === undefined ? null : change.from;
  const to = change.to;
  const named = (n) => (n === null ? "nowhere" : n === view.name ? view.name : displayName(view.symbols.get(n), n));
  let text = displayName(symbol, change.name) + ": " + named(from) + " \u2192 " + named(to);
  const old = from && view.symbols.get(from);
  if (old && symbol) {
    const [a, b, c, d] = symbol.box;
    const [e, f, g, h] = old.box;
    const sides = [];
    if (a <= e) sides.push("left");
    if (b >= f) sides.push("right");
    if (c <= g) sides.push("bottom");
    if (d >= h) sides.push("top");
    if (sides.length)
      text += ", touches " + named(from) + "'s " + sides.join(" and ") + " border" + (sides.length > 1 ? "s" : "");
  }
  return text;
}

// The status after an answer: { text, bad }. what is the statements' summary ("move idle").
// undocked names the kinds the module docks nowhere, so that creating one is no failure.
export function describeAnswer(view, answer, applied, what) {
  const problems = [...answer.failures, ...answer.errors];
  if (problems.length) return { text: what + ": " + problems.join("; "), bad: true };
  for (const result of answer.results) {
    if (result.code === null) return { text: what + ": the statement could not run", bad: true };
    if (result.name === "S_OK") continue;
    const created = view && applied.names.size === 1 ? view.symbols.get([...applied.names][0]) : null;
    if (created && created.docks === false)
      return { text: what + ": done; " + created.type + " is a kind the module does not dock, so it stays undocked", bad: false };
    return { text: what + ": " + (RESULTS[result.name] || "the module answered " + result.name), bad: true };
  }
  const moves = view ? applied.fathers.filter((f) => f.view === view.name && f.from !== undefined) : [];
  if (moves.length) return { text: moves.map((m) => fatherSentence(view, m)).join("; "), bad: false };
  return { text: what + ": done", bad: false };
}

// The status when the server refused the post (a syntax error, a refused statement) or was gone.
export function describeRefusal(what, status, error) {
  if (status === 0) return { text: STOPPED, bad: true };
  return { text: what + ": refused: " + (error || "the server answered " + status), bad: true };
}
