// What the package's tests share: the built package (VELDOCK_PACKAGE names its folder), the
// repository, and the native console (VELDOCK) that gives the reference outputs.
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const packageDir = process.env.VELDOCK_PACKAGE
  ? path.resolve(process.env.VELDOCK_PACKAGE)
  : path.join(repository, "build/wasm/js/package");
export const consolePath = process.env.VELDOCK;

export const veldock = await import(pathToFileURL(path.join(packageDir, "veldock.mjs")).href);
export const vd = await veldock.load();

// Opens a session for one test and closes it whatever the test does.
export function withSession(body, name = "session") {
  return () => {
    const session = new vd.Session(name);
    try {
      body(session);
    } finally {
      session.close();
    }
  };
}
