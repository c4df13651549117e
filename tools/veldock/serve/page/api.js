// The studio's server, as the page calls it. A server that does not answer gives status 0.

async function call(url, init) {
  let response;
  try {
    response = await fetch(url, init);
  } catch {
    return { ok: false, status: 0, body: null };
  }
  const text = await response.text();
  let body = null;
  try {
    body = JSON.parse(text);
  } catch {
    // An answer that is not JSON leaves body null; the status says what happened.
  }
  return { ok: response.ok, status: response.status, body, bytes: text.length };
}

// Posts structured statements; with since, the answer carries the changes after that revision.
export function postStatements(statements, since) {
  const url = "/api/statements" + (since === undefined ? "" : "?since=" + since);
  return call(url, { method: "POST", headers: { "Content-Type": "application/json" },
                     body: JSON.stringify({ statements }) });
}

export function getDiagram() {
  return call("/api/diagram");
}

export function getExplanation(name) {
  return call("/api/explain?name=" + encodeURIComponent(name));
}
