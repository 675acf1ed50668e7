// What the desktop programs make of a level and a key string: velmora-level plays the keys
// headless and renders the board it reaches, as the references the page is compared with.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { decodePng } from "./pixels.mjs";

// At most this many level tool processes at once.
const parallel = Math.max(2, Math.min(8, os.cpus().length));

export class LevelTool {
  constructor(program) {
    this.program = program;
    this.scratch = mkdtempSync(path.join(os.tmpdir(), "velmora-web-tests-"));
    this.running = 0;
    this.waiting = [];
    this.pictures = new Map();
    this.files = 0;
  }

  dispose() {
    rmSync(this.scratch, { recursive: true, force: true });
  }

  // Runs the tool; resolves to its standard output, or rejects with its message.
  async run(args, { cwd, binary = false } = {}) {
    if (this.running >= parallel) await new Promise((resolve) => this.waiting.push(resolve));
    ++this.running;
    try {
      return await new Promise((resolve, reject) => {
        const options = { cwd, encoding: binary ? "buffer" : "utf8", maxBuffer: 1 << 26 };
        execFile(this.program, args, options, (error, stdout, stderr) => {
          if (error) {
            error.stderr = String(stderr);
            error.message = `velmora-level ${args.join(" ")}: ${String(stderr).trim()}`;
            reject(error);
          } else {
            resolve(stdout);
          }
        });
      });
    } finally {
      --this.running;
      this.waiting.shift()?.();
    }
  }

  // Runs the tool once for each list of arguments (all of the same length), several at once;
  // resolves to their standard outputs. The runs are started by xargs rather than from here:
  // starting a thousand processes from the tests' own busy process would take most of its time.
  async runMany(jobs) {
    if (jobs.length === 0) return [];
    const outputs = jobs.map(() => this.scratchFile(".out"));
    const list = `${jobs.flatMap((args, i) => [outputs[i], ...args]).join("\0")}\0`;
    await new Promise((resolve, reject) => {
      const xargs = spawn("xargs", ["-0", "-n", String(jobs[0].length + 1), "-P", String(parallel),
        "sh", "-c", 'out=$1; shift; exec "$0" "$@" > "$out"', this.program],
      { stdio: ["pipe", "ignore", "pipe"] });
      let errors = "";
      xargs.stderr.on("data", (chunk) => { errors += chunk; });
      xargs.on("error", reject);
      xargs.on("exit", (code) => {
        if (code === 0) resolve();
        else reject(new Error(`velmora-level failed (xargs status ${code}): ${errors.trim()}`));
      });
      xargs.stdin.end(list);
    });
    return outputs.map((file) => readFileSync(file));
  }

  scratchFile(extension, bytes) {
    const file = path.join(this.scratch, `${this.files++}${extension}`);
    if (bytes) writeFileSync(file, bytes);
    return file;
  }

  // The board (256 codes) that `play` reaches with `moves` (U R D L letters), and the indices of
  // the key presses that showed the win message.
  async play(level, moves) {
    const report = JSON.parse(await this.run(["play", level, moves, "--json", "--trace"]));
    const wins = report.trace.flatMap((press, index) => (press.won ? [index] : []));
    return { board: Uint8Array.from(report.board), wins };
  }

  // `render` of a board at `scale`, decoded; each board and scale is rendered once.
  async boardPicture(board, scale) {
    const key = `${Buffer.from(board).toString("hex")}@${scale}`;
    if (!this.pictures.has(key)) {
      const level = this.scratchFile(".lvl", board);
      this.pictures.set(key, this.run(["render", level, "-", "--format", "png", "--scale",
        String(scale)], { binary: true }).then(decodePng));
    }
    return this.pictures.get(key);
  }

  async solve(level) {
    const output = await this.run(["solve", level]);
    return /^solution: (\S*)$/m.exec(output)[1].toLowerCase();
  }

  async link(level, base) {
    return (await this.run(["link", level, "--base", base])).trim();
  }
}

// What the key strings of the tests (u r d l, and x or X for R and Shift+R) do on their levels:
// for each [level, keys], the board it ends on and the keys that win, from the level tool, and
// `render` of that board at scale 1 and 2. A restart puts the level back as loaded (for a level
// with a Player), so each stretch between restarts is played from the start.
export async function expectedPlays(tool, plays) {
  const stretches = plays.map(([, keys]) => keys.split(/[xX]/));
  const jobs = plays.flatMap(([level], i) =>
    stretches[i].map((moves) => ["play", level, moves || " ", "--json", "--trace"]));
  const reports = (await tool.runMany(jobs)).map((output) => JSON.parse(output));
  const expected = stretches.map((parts) => {
    let offset = 0;
    const wins = [];
    let board = null;
    for (const part of parts) {
      const report = reports.shift();
      report.trace.forEach((press, index) => { if (press.won) wins.push(index + offset); });
      offset += part.length + 1;
      board = Uint8Array.from(report.board);
    }
    return { board, wins };
  });
  // Each board that some string ends on is rendered once at each scale.
  const boards = new Map();
  for (const { board } of expected) {
    const key = Buffer.from(board).toString("hex");
    if (!boards.has(key)) boards.set(key, { file: tool.scratchFile(".lvl", board) });
  }
  const renders = [...boards.values()].flatMap((entry) =>
    [1, 2].map((scale) => ["render", entry.file, "-", "--format", "png", "--scale", String(scale)]));
  const pictures = await Promise.all((await tool.runMany(renders)).map(decodePng));
  [...boards.values()].forEach((entry, i) => { entry.pictures = pictures.slice(2 * i, 2 * i + 2); });
  return expected.map(({ board, wins }) => ({
    board, wins, pictures: boards.get(Buffer.from(board).toString("hex")).pictures,
  }));
}
