// The page in headless Chromium, served by a plain static server on 127.0.0.1, against the
// Linux build's program: the same seed and the same keys tell the same story, word for word.
// The screen is read from xterm.js's rows, which its DOM renderer keeps in the page; each step
// waits for the screen it needs, never for a time.
// Usage: node page_test.mjs SITE LINUX_PROGRAM   (77, skipped, when there is no such program)
import { chromium } from "playwright-core";
import { spawn, spawnSync } from "node:child_process";
import { accessSync, constants } from "node:fs";
import path from "node:path";

const [site, linux] = process.argv.slice(2);
try {
  accessSync(linux, constants.X_OK);
} catch {
  console.log(`no Linux program at '${linux}' to compare with (build it first): skipped`);
  process.exit(77);
}

// The browser: $CHROMIUM, else chromium from PATH.
function findBrowser() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        accessSync(path.join(dir, name), constants.X_OK);
        return path.join(dir, name);
      } catch {}
    }
  }
  throw new Error("no chromium on PATH; set CHROMIUM");
}

// The story of a screen or of the Linux program's output, as its words: what follows the menu
// box and the last prompt of a custom entry, up to the question. On the screen the word typed
// at the last prompt comes first, where the terminal echoed it.
function storyWords(text) {
  let from = text.lastIndexOf("╝") + 1;
  const prompt = /I need an? [a-z]+\.\.\. /g;
  for (let m = prompt.exec(text); m !== null; m = prompt.exec(text)) {
    from = Math.max(from, m.index + m[0].length);
  }
  let story = text.slice(from);
  const question = story.indexOf("Do another (y/n)?");
  if (question >= 0) {
    story = story.slice(0, question);
  }
  return story.split(/\s+/).filter(Boolean).join(" ");
}

function linuxStory(keys, args) {
  const run = spawnSync(linux, args, {
    input: Buffer.from(keys, "latin1"),
    env: { PATH: process.env.PATH, LC_ALL: "C.UTF-8", TERM: "dumb" },
  });
  return storyWords(run.stdout.toString("utf8"));
}

const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site], {
  stdio: ["ignore", "pipe", "ignore"],
});
const port = await new Promise((resolve, reject) => {
  server.stdout.on("data", (d) => {
    const m = /port (\d+)/.exec(String(d));
    if (m) resolve(m[1]);
  });
  server.on("exit", () => reject(new Error("the server ended")));
});
const origin = `http://127.0.0.1:${port}`;

const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
const browser = await chromium.launch({ executablePath: findBrowser(), args });
const elsewhere = [];
let failed = 0;

async function open(query, setup) {
  const page = await browser.newPage();
  page.on("request", (r) => {
    if (!r.url().startsWith(`${origin}/`)) elsewhere.push(r.url());
  });
  await page.route("**/*", (route) =>
    route.request().url().startsWith(`${origin}/`) ? route.continue() : route.abort());
  if (setup) await page.addInitScript(setup);
  await page.goto(`${origin}/${query}`);
  return page;
}

// The screen's text, each line as the program wrote it: where the terminal wrapped a line at
// its last column, the next row goes on with it.
const screenText = () => {
  const buffer = window.twaddleTerminal.buffer.active;
  let text = "";
  for (let i = 0; i < buffer.length; ++i) {
    const line = buffer.getLine(i);
    text += (i > 0 && !line.isWrapped ? "\n" : "") + line.translateToString(true);
  }
  return text;
};
// The rows as the page shows them.
const rowsText = () => [...document.querySelectorAll(".xterm-rows > div")]
  .map((row) => row.textContent.replace(/\u00a0/g, " ").trimEnd()).join("\n");

async function screen(page) {
  return page.evaluate(screenText);
}

// Waits until the screen holds the text.
async function waitText(page, text) {
  await page.waitForFunction(([src, want]) => eval(`(${src})`)().includes(want),
    [screenText.toString(), text], { timeout: 30000 });
}

// Waits until the screen's story ends in the expected one, which holds words. (A word echoed
// before it, as it was typed, is not the story's.)
async function waitStory(page, expected) {
  if (expected === "") throw new Error("no story to wait for");
  await page.waitForFunction(([screenSrc, storySrc, want]) => {
    const told = eval(`(${storySrc})`)(eval(`(${screenSrc})`)());
    return told === want || told.endsWith(` ${want}`);
  }, [screenText.toString(), storyWords.toString(), expected], { timeout: 30000 });
}

// Waits until the screen is the menu alone, with nothing after it.
async function waitMenu(page) {
  await page.waitForFunction(([screenSrc, storySrc]) => {
    const text = eval(`(${screenSrc})`)();
    return text.includes("╝") && eval(`(${storySrc})`)(text) === "";
  }, [screenText.toString(), storyWords.toString()], { timeout: 30000 });
}

// Waits until the screen's last line is a prompt of a custom entry, with nothing typed after it.
async function waitPrompt(page) {
  await page.waitForFunction((src) => {
    const lines = eval(`(${src})`)().split("\n").filter((line) => line.trim() !== "");
    return /^I need an? [a-z]+\.\.\. ?$/.test(lines[lines.length - 1]);
  }, screenText.toString(), { timeout: 30000 });
}

// Waits until the page's line under the screen says the text.
async function waitStatus(page, text) {
  await page.waitForFunction((want) => document.getElementById("status").textContent === want,
    text, { timeout: 30000 });
}

// Pastes the text into the terminal, as the browser's paste does.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData("text/plain", pasted);
    document.querySelector(".xterm-helper-textarea")
      .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// At the story wait: a key (x), and the question.
async function toQuestion(page) {
  await page.keyboard.press("KeyX");
  await waitText(page, "Do another (y/n)?");
}

async function check(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (e) {
    failed = 1;
    console.log(`FAIL ${name}: ${e.message.split("\n")[0]}`);
  }
}

const menu = ["╔══════════════╗", "║Type a letter:║", "║A- Center City║", "║  B- Vulgar   ║",
  "║   C- Nerd    ║", "║  D- Custom   ║", "╚══════════════╝"].join("\n");

await check("the menu box, at the top left, and for a screen reader", async () => {
  const page = await open("?seed=1");
  await waitText(page, "╚══════════════╝");
  const top = (await page.evaluate(rowsText)).split("\n").slice(0, 7).join("\n");
  if (top !== menu) throw new Error(`the top of the screen:\n${top}`);
  await page.waitForFunction(() =>
    document.querySelector(".xterm-accessibility-tree").textContent.includes("Type a letter:"),
  null, { timeout: 30000 });
  await page.close();
});

// Every style key, each in both cases, for a few seeds: the Linux build's story.
for (const [key, seed] of [["a", 1], ["b", 2], ["c", 3], ["A", 65535], ["B", 0], ["C", 4242]]) {
  await check(`style ${key}, seed ${seed}`, async () => {
    const page = await open(`?seed=${seed}`);
    await waitText(page, "╚══════════════╝");
    await page.keyboard.press(key === key.toUpperCase() ? `Shift+Key${key}` : `Key${key.toUpperCase()}`);
    await waitStory(page, linuxStory(key, [`--seed=${seed}`]));
    await page.close();
  });
}

await check("the question, n, and a run started again by the keyboard alone", async () => {
  const page = await open("?seed=7");
  await waitText(page, "╚══════════════╝");
  await page.keyboard.press("KeyC");
  await waitStory(page, linuxStory("c", ["--seed=7"]));
  await toQuestion(page);
  await page.keyboard.press("KeyN");
  await waitStatus(page, "The run has ended.");
  const focused = await page.evaluate(() => document.activeElement.textContent);
  if (focused !== "Start again") throw new Error(`the focus is on '${focused}'`);
  await page.keyboard.press("Enter");
  await waitText(page, "╚══════════════╝");
  if ((await screen(page)).includes("Do another")) throw new Error("the old run is still on the screen");
  await page.keyboard.press("KeyC");
  await waitStory(page, linuxStory("c", ["--seed=7"]));
  await page.close();
});

// Keys that send escape sequences are the PC's two codes: F7 at the question (0, which is not
// n, then 65, style A at once), and an arrow at the story wait (0 ends it, 72, "H", answers the
// question: the menu again). Escape alone, which begins those sequences, is the key 27 once
// no more follows: at the menu, a key of no style.
await check("keys with scan codes: F7 at the question, an arrow at the story wait, Escape", async () => {
  const page = await open("?seed=9");
  await waitText(page, "╚══════════════╝");
  await page.keyboard.press("KeyC");
  await waitStory(page, linuxStory("c", ["--seed=9"]));
  await toQuestion(page);
  await page.keyboard.press("F7");
  await waitStory(page, linuxStory("cx\x00A", ["--seed=9"]));
  await page.keyboard.press("ArrowUp");
  await waitMenu(page);
  await page.keyboard.press("KeyB");
  await waitStory(page, linuxStory("cx\x00A\x00Hb", ["--seed=9"]));
  await toQuestion(page);
  await page.keyboard.press("KeyY");
  await waitMenu(page);
  await page.keyboard.press("Escape");
  await waitStory(page, linuxStory("cx\x00A\x00Hbxy\x1b", ["--seed=9"]));
  // Escape was one key: x ends the story wait, and n answers the question.
  await toQuestion(page);
  await page.keyboard.press("KeyN");
  await waitStatus(page, "The run has ended.");
  await page.close();
});

// A paste at a key wait is no key press: the menu waits on for the key c.
await check("a paste at the menu is left out", async () => {
  const page = await open("?seed=13");
  await waitText(page, "╚══════════════╝");
  await paste(page, "xyz");
  await page.keyboard.press("KeyC");
  await waitStory(page, linuxStory("c", ["--seed=13"]));
  await page.close();
});

// A custom entry: the seven nouns typed one by one, each mistyped and mended with Backspace,
// three verbs in one paste, the rest typed on one line.
await check("the custom entry: typed words, Backspace and a paste", async () => {
  const words = "cat dog hen fox owl ant bee run hop sit dig fly eat nap red big odd wet hot shy fat slow fast loud soft high low near".split(" ");
  const page = await open("?seed=11");
  await waitText(page, "╚══════════════╝");
  await page.keyboard.press("KeyD");
  await waitText(page, "I need a noun...");
  for (const noun of words.slice(0, 7)) {
    await page.keyboard.type(`${noun}x`);
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Enter");
  }
  await paste(page, `${words.slice(7, 10).join(" ")}\r`);
  await page.keyboard.type(words.slice(10).join(" "));
  await page.keyboard.press("Enter");
  await waitStory(page, linuxStory(`d${words.join("\n")}\n`, ["--seed=11"]));
  await page.close();
});

// Ctrl-C is a key at the menu, as on the PC (a key of no style: a story of no words), and ends
// the run while words are typed, as in a terminal.
await check("Ctrl-C: a key at the menu, the way out while words are typed", async () => {
  const page = await open("?seed=12");
  await waitText(page, "╚══════════════╝");
  await page.keyboard.press("Control+KeyC");
  await waitStory(page, linuxStory("\x03", ["--seed=12"]));
  await toQuestion(page);
  await page.keyboard.press("KeyY");
  await waitMenu(page);
  await page.keyboard.press("KeyD");
  await waitPrompt(page);
  await page.keyboard.type("half");
  await page.keyboard.press("Control+KeyC");
  await waitStatus(page, "The run was ended with Ctrl-C.");
  await page.close();
});

await check("?style=c&seed=N tells the story alone", async () => {
  const page = await open("?style=c&seed=5");
  await waitStory(page, linuxStory("", ["-s", "c", "--seed=5"]));
  if ((await screen(page)).includes("Type a letter")) throw new Error("the menu is shown");
  await waitStatus(page, "The run has ended.");
  const href = await page.getAttribute("#link", "href");
  if (href !== "?style=c&seed=5") throw new Error(`the link is ${href}`);
  await page.close();
});

// Each word answers its own prompt, once it is asked for.
await check("?style=d asks for its words, and tells them alone", async () => {
  const words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty a b c d e f g h".split(" ");
  const page = await open("?style=d&seed=6");
  for (const word of words) {
    await waitPrompt(page);
    await page.keyboard.type(word);
    await page.keyboard.press("Enter");
  }
  await waitStory(page, linuxStory(`${words.join(" ")}\n`, ["-s", "d", "--seed=6"]));
  await page.close();
});

await check("a browser without WebAssembly is told so", async () => {
  const page = await open("?seed=1", () => { delete window.WebAssembly; });
  await waitStatus(page, "This browser cannot run WebAssembly, which the program is built as.");
  await page.close();
});

await check("nothing is requested from elsewhere", async () => {
  if (elsewhere.length > 0) throw new Error(elsewhere.join(" "));
});

await browser.close();
server.kill();
process.exit(failed);
