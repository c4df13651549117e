// The studio's server, as the page calls it. A server that does not answer gives status 0.

async function call(url, init) {
  let response;
  try {
    response = await fetch(url, init);
  } catch {
    return { ok: false, status: 0, body: null };
  }
  let body = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  return { ok: response.ok, status: response.status, body, bytes: Number(response.headers.get("Content-Length")) || 0 };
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
