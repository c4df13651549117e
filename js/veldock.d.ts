// The JavaScript face of the docking module in WebAssembly.

export type Box = [min1: number, max1: number, min2: number, max2: number];
export type Point = [x: number, y: number];

export declare class VeldockError extends Error {
  constructor(message: string);
}

export interface SymbolOptions {
  pos?: Point;
  view?: string;
  flags?: string[];
}

export interface TreeNode {
  name: string;
  children: TreeNode[];
}

export interface SnapshotSymbol {
  name: string;
  type: string;
  box: Box;
  position: Point;
  father: string | null;
  depth: number;
  label: string | null;
  fileParent: string | null;
}

export interface SnapshotView {
  name: string;
  type: string;
  tree: TreeNode[];
  symbols: SnapshotSymbol[];
  routes: { name: string; points: Point[] }[];
}

export interface FileSnapshot {
  file: string;
  views: SnapshotView[];
  events: string[];
}

export interface ScenarioResult {
  file: string;
  expectations: number;
  failures: number;
  errors: number;
  diagnostics: string;
  json: string;
  tree: string;
  ok: boolean;
}

export declare class Session {
  constructor(name?: string);
  close(): void;
  readonly open: boolean;
  readonly transcript: string;
  execute(text: string): void;

  view(name: string, options?: { type?: string }): void;
  symbol(name: string, type: string, box: Box, options?: SymbolOptions): void;
  port(name: string, on: string): void;
  route(name: string, start: string | null, end: string | null, points: Point[],
        options?: { ids?: number[] }): void;
  attach(symbol: string, to: string): void;
  drag(name: string, dx: number, dy: number): void;

  dock(view: string): void;
  beginMove(name: string): void;
  endMove(name: string, update?: boolean): void;
  updateChildren(name: string): void;
  updateFather(name: string): void;

  create(name: string, type: string, box: Box, options?: SymbolOptions): void;
  delete(name: string): void;
  modify(name: string, change: { box: Box } | { by: Point }): void;
  move(name: string, dx: number, dy: number): void;
  undo(): void;
  redo(): void;

  json(): string;
  tree(): string;
  snapshot(): FileSnapshot;
  events(): string[];
  father(name: string): string | null;
  children(name: string, options?: { recursive?: boolean }): string[];
  box(name: string): Box;
  position(name: string): Point;
}

export interface Veldock {
  readonly path: string;
  readonly entries: number;
  readonly Session: typeof Session;
  readonly VeldockError: typeof VeldockError;
  runText(text: string, name?: string): ScenarioResult;
  importDiagram(diagram: string | Uint8Array | ArrayBuffer,
                options?: { name?: string; containers?: "nested" | "state" | "system" }): string;
  liveObjects(): number;
}

export declare function load(options?: { wasmUrl?: string | URL }): Promise<Veldock>;
