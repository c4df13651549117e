// Drive the docking module from JavaScript, in the browser or under node.
//
// A Session is one host document of the console with the docking module loaded. Each method
// runs one statement of the scenario language (docs/scenarios.md) with the console's executor,
// so a session behaves as a .dock file of the same statements, and `session.transcript` is that
// file. Errors throw VeldockError with the console's message.
//
//   import { load } from "veldock";
//   const vd = await load();
//   const s = new vd.Session();
//   s.view("main");
//   s.symbol("shop", "VELUseCaseSystem", [0, 200, 0, 120]);
//   s.symbol("browse", "VELUseCase", [10, 60, 80, 100]);
//   s.dock("main");
//   console.assert(s.father("browse") === "shop");
//
// runText runs a whole scenario in a fresh host and gives its outcome with the JSON that
// `veldock run --json` writes; importDiagram gives the scenario of a draw.io or GraphML file.
import createVeldockCore from "./veldock-core.mjs";

export class VeldockError extends Error {
  constructor(message) {
    super(message);
    this.name = "VeldockError";
  }
}

function answer(reply) {
  if (reply.error !== undefined) throw new VeldockError(reply.error);
  return reply.value;
}

// Numbers as the scenario language reads them: the shortest spelling that reads back the same.
function number(value) {
  if (typeof value !== "number") throw new TypeError(`not a number: ${value}`);
  if (Number.isNaN(value)) return "nan";
  if (!Number.isFinite(value)) return value < 0 ? "-inf" : "inf";
  return String(value);
}

const numbers = (values) => Array.from(values, number).join(",");
const points = (list) => Array.from(list, numbers).join(";");

function options({ type, box, pos, view, flags = [] } = {}) {
  const words = [];
  if (type !== undefined) words.push(`type=${type}`);
  if (box !== undefined) words.push(`box=${numbers(box)}`);
  if (pos !== undefined) words.push(`pos=${numbers(pos)}`);
  if (view !== undefined) words.push(`view=${view}`);
  return [...words, ...flags].join(" ");
}

// The children lists of a view's docking tree, by the name of each container (and the view).
function childrenByName(view) {
  const children = new Map([[view.name, view.tree.map((node) => node.name)]]);
  const open = [...view.tree];
  while (open.length) {
    const node = open.pop();
    children.set(node.name, node.children.map((child) => child.name));
    open.push(...node.children);
  }
  return children;
}

function makeSession(core) {
  return class Session {
    #core = new core.Session();
    // The module's answers since the last statement ran, read once for every query until the
    // next statement runs: each reading walks the whole diagram.
    #answers = null;

    constructor(name = "session") {
      const reply = this.#core.open(name);
      if (reply.error !== undefined) {
        this.#core.delete();
        throw new VeldockError(reply.error);
      }
    }

    // Ends the session and frees its host document; another session may then open.
    close() {
      if (!this.#core) return;
      this.#answers = null;
      this.#core.close();
      this.#core.delete();
      this.#core = null;
    }

    get open() {
      return this.#core !== null && this.#core.isOpen();
    }

    #live() {
      if (!this.#core) throw new VeldockError("the session is closed");
      return this.#core;
    }

    // The statements run so far: a .dock file that replays the session.
    get transcript() {
      return answer(this.#live().transcript());
    }

    // Runs statements of the scenario language.
    execute(text) {
      this.#answers = null;
      answer(this.#live().execute(text));
    }

    // The host's diagram.
    view(name, { type } = {}) {
      this.execute(`view ${name} ${options({ type })}`);
    }
    symbol(name, type, box, { pos, view, flags } = {}) {
      this.execute(`symbol ${name} ${options({ type, box, pos, view, flags })}`);
    }
    port(name, on) {
      this.execute(`port ${name} on ${on}`);
    }
    route(name, start, end, routePoints, { ids } = {}) {
      const idsText = ids && ids.length ? ` ids=${Array.from(ids, number).join(";")}` : "";
      this.execute(
        `route ${name} from ${start || "-"} to ${end || "-"} points=${points(routePoints)}${idsText}`,
      );
    }
    attach(symbol, to) {
      this.execute(`attach ${symbol} to ${to}`);
    }
    drag(name, dx, dy) {
      this.execute(`drag ${name} by ${numbers([dx, dy])}`);
    }

    // The module's calls.
    dock(view) {
      this.execute(`dock ${view}`);
    }
    beginMove(name) {
      this.execute(`begin-move ${name}`);
    }
    endMove(name, update = true) {
      this.execute(`end-move ${name} ${update ? "update" : "noupdate"}`);
    }
    updateChildren(name) {
      this.execute(`update-children ${name}`);
    }
    updateFather(name) {
      this.execute(`update-father ${name}`);
    }

    // Undoable edits, with every docking step of the host protocol.
    create(name, type, box, { pos, view, flags } = {}) {
      this.execute(`create ${name} ${options({ type, box, pos, view, flags })}`);
    }
    delete(name) {
      this.execute(`delete ${name}`);
    }
    modify(name, { box, by } = {}) {
      if ((box === undefined) === (by === undefined))
        throw new TypeError("modify takes either box or by");
      this.execute(`modify ${name} ${box !== undefined ? `box=${numbers(box)}` : `by ${numbers(by)}`}`);
    }
    // Moves a symbol as one undoable edit; a container carries its docked symbols.
    move(name, dx, dy) {
      this.modify(name, { by: [dx, dy] });
    }
    undo() {
      this.execute("undo");
    }
    redo() {
      this.execute("redo");
    }

    // Queries, from one snapshot of the module's answers.
    // The JSON that `veldock run --json` writes for this session.
    json() {
      return this.#read().json;
    }
    // The docking trees as `veldock run --tree` prints them.
    tree() {
      return answer(this.#live().tree());
    }
    // The session's file of that JSON: its views (tree, symbols, routes) and events.
    snapshot() {
      return structuredClone(this.#read().file);
    }
    // Every notification so far, in the spelling of `expect events`.
    events() {
      return [...this.#read().file.events];
    }

    #read() {
      if (this.#answers) return this.#answers;
      const json = answer(this.#live().json());
      const file = JSON.parse(json).files[0];
      const found = new Map();
      for (const view of file.views) {
        found.set(view.name, { view, symbol: null });
        for (const symbol of view.symbols) found.set(symbol.name, { view, symbol });
      }
      this.#answers = { json, file, found, children: new Map() };
      return this.#answers;
    }

    #find(name) {
      const found = this.#read().found.get(name);
      if (!found) throw new VeldockError(`${name}: no such symbol or view`);
      return found;
    }

    #childrenOf(view) {
      const { children } = this.#read();
      if (!children.has(view.name)) children.set(view.name, childrenByName(view));
      return children.get(view.name);
    }

    // The name of the symbol's docking father (the view's name at the top), or null.
    father(name) {
      const { symbol } = this.#find(name);
      if (!symbol) throw new VeldockError(`${name}: a view has no father`);
      return symbol.father;
    }
    // The names docked in a container or view, as the module lists them; with recursive, every
    // name below it, depth first.
    children(name, { recursive = false } = {}) {
      const { view } = this.#find(name);
      const lists = this.#childrenOf(view);
      const direct = lists.get(name) ?? [];
      if (!recursive) return [...direct];
      const found = [];
      const open = [...direct].reverse();
      while (open.length) {
        const next = open.pop();
        if (found.includes(next)) continue;
        found.push(next);
        open.push(...[...(lists.get(next) ?? [])].reverse());
      }
      return found;
    }
    box(name) {
      const { symbol } = this.#find(name);
      if (!symbol) throw new VeldockError(`${name}: a view's box is not in the snapshot`);
      return [...symbol.box];
    }
    position(name) {
      const { symbol } = this.#find(name);
      if (!symbol) throw new VeldockError(`${name}: a view has no position`);
      return [...symbol.position];
    }
  };
}

// The core is built for the browser; under node it is given its .wasm bytes instead of
// fetching them by URL.
async function nodeWasmBinary() {
  if (!globalThis.process?.versions?.node) return undefined;
  const { readFile } = await import("node:fs/promises");
  return readFile(new URL("./veldock-core.wasm", import.meta.url));
}

// Text as it is; bytes (a Uint8Array, a node Buffer, an ArrayBuffer) as a byte string.
function textOrBytes(input) {
  if (typeof input === "string") return input;
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  throw new TypeError("expected a string, a Uint8Array or an ArrayBuffer");
}

let loaded = null;

async function loadCore(options) {
  const settings = {};
  const wasmBinary = await nodeWasmBinary();
  if (wasmBinary) settings.wasmBinary = wasmBinary;
  if (options.wasmUrl) settings.locateFile = () => String(options.wasmUrl);
  const core = await createVeldockCore(settings);
  const module = answer(core.load());
  return Object.freeze({
    // The module as the host registered it: a path ("linked") and its dictionary entries.
    path: module.path,
    entries: module.entries,
    Session: makeSession(core),
    VeldockError,
    // A whole scenario (text, or the bytes of a file) as `veldock run --json --tree` runs
    // it, in a fresh host.
    runText(text, name = "<text>") {
      const run = answer(core.runText(textOrBytes(text), name));
      return { file: name, ...run, ok: run.failures === 0 && run.errors === 0 };
    },
    // The scenario of a draw.io or GraphML diagram (text, or bytes of a compressed one) as
    // `veldock import` writes it. The name's ending says the format (.drawio, .drawio.svg,
    // .graphml; .xml is told by its root element).
    importDiagram(diagram, { name = "diagram.xml", containers = "nested" } = {}) {
      return answer(core.importDiagram(textOrBytes(diagram), name, containers));
    },
    // Runtime objects alive now: 0 between sessions.
    liveObjects: () => core.liveObjects(),
  });
}

// Loads the WebAssembly core once; every call gives the same object. In the browser,
// options.wasmUrl may say where veldock-core.wasm lies (beside this file by default).
export function load(options = {}) {
  if (!loaded) {
    loaded = loadCore(options);
    // A load that failed (a .wasm that could not be fetched) may be tried again.
    loaded.catch(() => {
      loaded = null;
    });
  }
  return loaded;
}
