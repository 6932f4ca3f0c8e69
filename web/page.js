// twaddle's page: the program (twaddle.js and twaddle.wasm, built from the same sources as
// every other platform's) behind an xterm.js terminal of 80 columns by 25 rows, the PC's
// console. The page is the program's terminal: it passes on the bytes that xterm.js sends for
// each key, as a terminal sends them, keeps the line input while the words of a custom entry
// are typed, and shows what the program writes. The link's ?seed=N and ?style=X stand for
// --seed=N and -s X.
import { Terminal } from "./xterm.mjs";

const status = document.getElementById("status");
const again = document.getElementById("again");
const againLine = document.getElementById("again-line");
const link = document.getElementById("link");

// The program's arguments from the page's address: a seed of the link's own, else one drawn
// from the browser's random source, which the link then shows.
function runArguments(search) {
  const asked = new URLSearchParams(search);
  let seed = asked.get("seed");
  if (seed === null) {
    seed = String(crypto.getRandomValues(new Uint16Array(1))[0]);
  }
  const style = asked.get("style");
  const args = style !== null ? ["-s", style, `--seed=${seed}`] : [`--seed=${seed}`];
  const query = new URLSearchParams();
  if (style !== null) {
    query.set("style", style);
  }
  query.set("seed", seed);
  return { args, href: `?${query}` };
}

// The terminal's side of the program: keys as bytes at key waits, and a line input while
// words are typed, where Enter ends a line, Backspace takes back a character, Ctrl-U the line,
// Ctrl-D on an empty line ends the input, and Ctrl-C ends the run, as in a terminal.
class PageTerminal {
  constructor(term, onInterrupt) {
    this.term = term;
    this.onInterrupt = onInterrupt;
    this.lineMode = true; // as a terminal starts, until the program asks for keys
    this.keys = []; // bytes typed at key waits, not read yet
    this.lines = []; // lines typed, as UTF-8, not read yet; null for the end of input
    this.line = []; // the line being typed, as characters
    this.wake = null;
    this.gone = false;
    this.encoder = new TextEncoder();
  }

  // What xterm.js sends: the bytes of one key press or of a paste.
  receive(data) {
    if (this.gone) {
      return;
    }
    if (!this.lineMode) {
      this.keys.push(...this.encoder.encode(data));
    } else if (data.startsWith("\x1b")) {
      // A key that sends a sequence (an arrow, F1) edits nothing in the line input.
    } else {
      for (const c of data) {
        this.edit(c);
      }
    }
    this.wakeUp();
  }

  edit(c) {
    if (c === "\r" || c === "\n") {
      this.term.write("\r\n");
      this.lines.push(this.encoder.encode(this.line.join("") + "\n"));
      this.line = [];
    } else if (c === "\x7f" || c === "\b") {
      if (this.line.length > 0) {
        this.line.pop();
        this.term.write("\b \b");
      }
    } else if (c === "\x15") {
      this.term.write("\b \b".repeat(this.line.length));
      this.line = [];
    } else if (c === "\x04") {
      this.lines.push(this.line.length > 0 ? this.encoder.encode(this.line.join("")) : null);
      this.line = [];
    } else if (c === "\x03") {
      this.term.write("^C\r\n");
      this.gone = true;
      this.onInterrupt();
    } else if (c >= " " || c === "\t") {
      this.line.push(c);
      this.term.write(c);
    }
  }

  wakeUp() {
    if (this.wake !== null) {
      const wake = this.wake;
      this.wake = null;
      wake();
    }
  }

  // Waits for input, at most `ms` milliseconds when that is not negative; true if it came.
  waitInput(ms) {
    return new Promise((resolve) => {
      let timer = null;
      this.wake = () => {
        if (timer !== null) {
          clearTimeout(timer);
        }
        resolve(true);
      };
      if (ms >= 0) {
        timer = setTimeout(() => {
          this.wake = null;
          resolve(false);
        }, ms);
      }
    });
  }

  // What the program calls (src/console/web/platform.cpp).
  write(bytes) {
    this.term.write(bytes);
  }
  lineInput() {
    this.lineMode = true;
  }
  keyInput() {
    this.lineMode = false;
  }
  async readByte(ms) {
    while (this.keys.length === 0) {
      if (!(await this.waitInput(ms))) {
        return -1;
      }
    }
    return this.keys.shift();
  }
  async readLine(most) {
    while (this.lines.length === 0) {
      await this.waitInput(-1);
    }
    const line = this.lines[0];
    if (line === null) {
      return new Uint8Array(0);
    }
    if (line.length <= most) {
      this.lines.shift();
      return line;
    }
    this.lines[0] = line.subarray(most);
    return line.subarray(0, most);
  }
}

// The font as large as the window lets 80 columns by 25 rows be.
function fitFont(term) {
  const size = Math.floor(Math.min(window.innerWidth / 49, (window.innerHeight - 160) / 30));
  term.options.fontSize = Math.max(8, Math.min(size, 32));
}

const term = new Terminal({
  cols: 80,
  rows: 25,
  convertEol: true,
  screenReaderMode: true,
  cursorBlink: false,
  fontFamily: "monospace",
  scrollback: 0,
});
term.open(document.getElementById("screen"));
// For the page's tests, which read the screen's lines as the terminal holds them, each marked
// where it wrapped at the last column.
window.twaddleTerminal = term;
fitFont(term);
window.addEventListener("resize", () => fitFont(term));

let terminal = null;
term.onData((data) => terminal?.receive(data));

function ended(how) {
  window.twaddleNext = makeTwaddle(); // for a run started again
  status.textContent = how;
  againLine.hidden = false;
  again.focus();
}

// One run of the program, in a module of its own.
async function run(search) {
  const { args, href } = runArguments(search);
  link.href = href;
  link.textContent = new URL(href, location.href).href;
  status.textContent = "";
  againLine.hidden = true;
  term.reset();
  terminal = new PageTerminal(term, () => ended("The run was ended with Ctrl-C."));
  const own = terminal;
  const program = await window.twaddleNext;
  program.terminal = own; // what the program's calls of the page reach (platform.cpp)
  term.focus();
  const code = await program.ccall("main", "number", ["number", "number"],
                                   mainArguments(program, ["twaddle", ...args]), { async: true });
  if (!own.gone) {
    own.gone = true;
    ended(code === 0 ? "The run has ended." : `The run has ended, with status ${code}.`);
  }
}

// argc and argv for main, on the program's stack.
function mainArguments(program, args) {
  const argv = program.stackAlloc(4 * (args.length + 1));
  args.forEach((arg, i) => {
    program.HEAPU32[argv / 4 + i] = program.allocateUTF8OnStack(arg);
  });
  program.HEAPU32[argv / 4 + args.length] = 0;
  return [args.length, argv];
}

if (typeof WebAssembly !== "object") {
  status.textContent = "This browser cannot run WebAssembly, which the program is built as.";
} else {
  // A fresh seed for each new run, unless the link gave one.
  again.addEventListener("click", () => run(location.search));
  run(location.search);
}
