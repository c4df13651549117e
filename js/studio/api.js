// The studio's document in the page, for the studio that needs no server: the same document
// the server holds, built to WebAssembly, giving the answers the server's routes give. It
// stands in for the server's api.js, with the same exports and the same answers.
//
// The page opens on the diagram that ?open=URL names (a scenario or diagram file of the same
// origin), else on an empty view, as `veldock serve [FILE]` does.
import createVeldockCore from "../veldock-core.mjs";

const EMPTY_VIEW = "view main\n";
const DIAGRAM_FILE = /\.(drawio|drawio\.svg|graphml|xml)$/i;

const core = createVeldockCore();
let opened = null;

function reply(answer) {
  if (answer.error !== undefined) return { ok: false, status: 400, body: { error: answer.error }, bytes: 0 };
  return { ok: true, status: 200, body: JSON.parse(answer.value), bytes: answer.value.length };
}

function value(answer) {
  if (answer.error !== undefined) throw new Error(answer.error);
  return answer.value;
}

// A file's bytes as the scenario the document loads: a diagram file imported first.
export async function scenarioOf(bytes, name) {
  if (!DIAGRAM_FILE.test(name)) return new TextDecoder().decode(bytes);
  const loaded = await core;
  return value(loaded.importDiagram(bytes, name, "nested"));
}

async function initialScenario() {
  const wanted = new URLSearchParams(location.search).get("open");
  if (!wanted) return EMPTY_VIEW;
  const url = new URL(wanted, location.href);
  if (url.origin !== location.origin) throw new Error(`${wanted}: only a file of this page's origin opens`);
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${wanted}: ${response.status} ${response.statusText}`);
  return scenarioOf(new Uint8Array(await response.arrayBuffer()), url.pathname);
}

// A fresh document holding the scenario, in place of the one before (a promise, or null); the
// answer of its load says what did not hold. One document is open at a time.
async function openDocument(text, before) {
  const loaded = await core;
  const previous = before && (await before.catch(() => null));
  if (previous) {
    previous.close();
    previous.delete();
  }
  const document = new loaded.StudioDocument();
  value(document.open());
  const answer = reply(document.load(text));
  if (!answer.ok) {
    document.delete();
    throw new Error(answer.body.error);
  }
  return { document, answer };
}

async function studioDocument() {
  opened ??= initialScenario().then((text) => openDocument(text, null)).then(({ document }) => document);
  return opened;
}

// Replaces the page's document by one holding the scenario text; the page then reads it whole.
export async function openScenario(text) {
  const next = openDocument(text, opened);
  opened = next.then(({ document }) => document);
  return (await next).answer;
}

function failed(error) {
  return { ok: false, status: 400, body: { error: error.message }, bytes: 0 };
}

export async function postStatements(statements, since) {
  try {
    const document = await studioDocument();
    const json = typeof statements !== "string";
    return reply(document.post(json ? JSON.stringify(statements) : statements, json,
                               since === undefined ? -1 : since));
  } catch (error) {
    return failed(error);
  }
}

export async function getDiagram() {
  try {
    return reply((await studioDocument()).diagram());
  } catch (error) {
    return failed(error);
  }
}

export async function getExplanation(name) {
  try {
    const answer = (await studioDocument()).explain(name);
    if (answer.value === "") return { ok: false, status: 404, body: { error: `no symbol named '${name}'` }, bytes: 0 };
    return reply(answer);
  } catch (error) {
    return failed(error);
  }
}

// Every line the document accepted, as a .dock file.
export async function getScenario() {
  return value((await studioDocument()).scenario());
}
