// What the desktop programs make of a level and a key string: velmora-level plays the keys
// headless and renders the board it reaches, as the references the page is compared with.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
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

// What a key string of the tests (u r d l, and x or X for R and Shift+R) does on `level`: the
// board it ends on and the keys that win, from the level tool. A restart puts the level back as
// loaded (for a level with a Player), so each stretch between restarts is played from the start.
export async function expectedPlay(tool, level, keys) {
  const stretches = keys.split(/[xX]/);
  let offset = 0;
  const wins = [];
  let board = null;
  for (const stretch of stretches) {
    const played = await tool.play(level, stretch || " ");
    wins.push(...played.wins.map((index) => index + offset));
    offset += stretch.length + 1;
    board = played.board;
  }
  return { board, wins };
}
