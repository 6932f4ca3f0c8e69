// The page's two waits a user feels, in headless Chromium: from the start of the page's load
// to the menu on the screen, and from a key (c at the menu) to the story's end on the screen.
// Against its floor: the same page showing the same bytes at the same moments with no program
// behind it (a stand-in for twaddle.js that writes them). Rounds alternate page and floor,
// each in a fresh tab of one browser; the times are read in the page (performance.now()), as
// the screen's rows change. Prints the medians and their ratios.
// Usage: node bench/web/page_bench.mjs SITE LINUX_PROGRAM [ROUNDS]   (from the source folder,
//   whose web/ has playwright-core: cd web && npm ci; the browser is $CHROMIUM or chromium)
import { createRequire } from "node:module";
import { spawn, spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(path.join(process.cwd(), "web", "package.json"));
const { chromium } = require("playwright-core");
const [site, linux, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 15);
const seed = 1;

// The floor's site: the page's, with a program that only writes the Linux build's bytes, the
// menu at once and the story after the first key, as the page's terminal hands them over.
const floor = mkdtempSync(path.join(os.tmpdir(), "twaddle-floor-"));
cpSync(site, floor, { recursive: true });
const told = spawnSync(linux, [`--seed=${seed}`], { input: "c", env: { LC_ALL: "C.UTF-8" } }).stdout;
const boxEnd = told.indexOf("╝\n") + Buffer.byteLength("╝\n");
const menu = Buffer.concat([Buffer.from("\x1b[H\x1b[2J"), told.subarray(0, boxEnd)]);
const story = told.subarray(boxEnd);
writeFileSync(path.join(floor, "twaddle.js"), `
function createTwaddle() {
  const menu = new Uint8Array(${JSON.stringify([...menu])});
  const story = new Uint8Array(${JSON.stringify([...story])});
  const program = {
    HEAPU32: new Uint32Array(8),
    stackAlloc: () => 0,
    allocateUTF8OnStack: () => 0,
    ccall: async () => {
      program.terminal.keyInput();
      program.terminal.write(menu);
      await program.terminal.readByte(-1);
      program.terminal.write(story);
      await program.terminal.readByte(-1);
      return 0;
    },
  };
  return Promise.resolve(program);
}
`);

function serve(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve) => server.stdout.on("data", (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m) resolve({ server, origin: `http://127.0.0.1:${m[1]}` });
  }));
}

// In the page: when the menu's last line and the story's last word reach the rows, and when
// the key went down.
function watch(storyEnd) {
  window.__times = {};
  new MutationObserver(() => {
    const rows = document.querySelector(".xterm-rows");
    const text = rows ? rows.textContent : "";
    if (!window.__times.menu && text.includes("╝")) window.__times.menu = performance.now();
    if (window.__times.key && !window.__times.story && text.includes(storyEnd)) {
      window.__times.story = performance.now();
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
  document.addEventListener("keydown", () => { window.__times.key ??= performance.now(); }, true);
}

const storyEnd = story.toString("utf8").trim().split(/\s+/).pop();
const page = await serve(site);
const bare = await serve(floor);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || spawnSync("sh", ["-c", "command -v chromium"]).stdout.toString().trim(),
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic"],
});

async function measure(origin) {
  const tab = await browser.newPage();
  await tab.addInitScript(watch, storyEnd);
  await tab.goto(`${origin}/?seed=${seed}`);
  await tab.waitForFunction(() => window.__times.menu, null, { timeout: 30000 });
  await tab.keyboard.press("KeyC");
  await tab.waitForFunction(() => window.__times.story, null, { timeout: 30000 });
  const times = await tab.evaluate(() => window.__times);
  await tab.close();
  return { menu: times.menu, story: times.story - times.key };
}

const results = { page: [], floor: [] };
for (let i = 0; i < rounds; ++i) {
  results.page.push(await measure(page.origin));
  results.floor.push(await measure(bare.origin));
}
await browser.close();
page.server.kill();
bare.server.kill();
rmSync(floor, { recursive: true });

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const what of ["menu", "story"]) {
  const p = median(results.page.map((r) => r[what]));
  const f = median(results.floor.map((r) => r[what]));
  const label = what === "menu" ? "page load to the menu" : "a key to the story's end";
  console.log(`${label}: ${p.toFixed(1)} ms, floor ${f.toFixed(1)} ms, ratio ${(p / f).toFixed(2)} (median of ${rounds})`);
}
