// The static studio's files: Open (a file picker), a file dropped on the page, and Save, all
// in the page. Opening reads .dock, .drawio, .drawio.svg, .graphml and .xml files.
import { getScenario, openScenario, scenarioOf } from "./api.js";

const studio = window.studio;

async function open(file) {
  const say = (text, bad) => studio.say({ text, bad });
  try {
    const text = await scenarioOf(new Uint8Array(await file.arrayBuffer()), file.name);
    const loaded = await openScenario(text);
    await studio.reload();
    const problems = [...loaded.body.failures, ...loaded.body.errors];
    say(problems.length ? `${file.name}: ${problems.join("; ")}` : `opened ${file.name}`, problems.length > 0);
  } catch (error) {
    say(`cannot open ${file.name}: ${error.message}`, true);
  }
  studio.events.dispatchEvent(new CustomEvent("opened", { detail: { name: file.name } }));
}

const picker = Object.assign(document.createElement("input"), {
  type: "file", id: "open-file", hidden: true, accept: ".dock,.drawio,.svg,.graphml,.xml",
});
const button = Object.assign(document.createElement("button"), {
  id: "open", textContent: "Open", title: "Open a .dock, .drawio, .drawio.svg or .graphml file (or drop one on the page)",
});
button.addEventListener("click", () => picker.click());
picker.addEventListener("change", () => {
  if (picker.files.length) open(picker.files[0]);
  picker.value = "";
});
const save = document.getElementById("save");
save.before(button, picker);

document.addEventListener("dragover", (event) => {
  if (event.dataTransfer && [...event.dataTransfer.types].includes("Files")) event.preventDefault();
});
document.addEventListener("drop", (event) => {
  const file = event.dataTransfer && event.dataTransfer.files[0];
  if (!file) return;
  event.preventDefault();
  open(file);
});

// Save downloads the document's scenario, as the server's /api/scenario does.
save.addEventListener("click", async (event) => {
  event.preventDefault();
  const url = URL.createObjectURL(new Blob([await getScenario()], { type: "application/octet-stream" }));
  const link = Object.assign(document.createElement("a"), { href: url, download: "studio.dock" });
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
});
