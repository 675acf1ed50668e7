// Headless Chromium on the built site: launching it, serving the site, guarding every request,
// and driving the page as a player does (the prompt, keys, the boxes, the board's pixels).
import { spawn } from "node:child_process";
import { existsSync, statSync } from "node:fs";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { cropPicture, decodePng } from "./pixels.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, "../../..");

// The browser: $VELMORA_CHROMIUM, or the first of Chromium's usual names on the PATH.
export function findChromium() {
  if (process.env.VELMORA_CHROMIUM) return process.env.VELMORA_CHROMIUM;
  for (const folder of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const candidate = path.join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error("no Chromium found: install Debian's chromium or set VELMORA_CHROMIUM");
}

export function launchBrowser() {
  // Chromium's sandbox refuses to run as root.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args });
}

// Serves the site with web/serve.py, as scripts/play --web does; resolves to its address.
export function serveSite(site) {
  const server = spawn("python3", [path.join(repository, "web/serve.py"), site], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`web/serve.py ended with status ${code}`)));
    createInterface({ input: server.stdout }).once("line", (address) => {
      resolve({ address, stop: () => server.kill() });
    });
  });
}

export function fileAddress(site) {
  return pathToFileURL(path.join(site, "index.html")).href;
}

// Lets a page load only files inside the site folder; anything else is aborted and recorded in
// `strays`, as is a file of the site that cannot be had.
export async function guardRequests(page, site, pageAddress, strays) {
  const root = new URL(".", pageAddress).href;
  const inSite = (url) => {
    if (!url.startsWith(root)) return false;
    const relative = decodeURIComponent(new URL(url).pathname).slice(new URL(root).pathname.length);
    const file = path.resolve(site, relative);
    return file.startsWith(path.resolve(site) + path.sep) && existsSync(file) &&
      statSync(file).isFile();
  };
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    const url = request.url();
    if (url.startsWith("data:") || inSite(url)) {
      request.continue();
    } else {
      strays.push(url);
      request.abort();
    }
  });
  page.on("response", (response) => {
    if (response.status() >= 400) strays.push(`${response.url()} (status ${response.status()})`);
  });
}

// Puppeteer's names for the letters of a key string: the arrows as in move strings, x for R and
// X for Shift+R.
const arrowNames = { u: "ArrowUp", r: "ArrowRight", d: "ArrowDown", l: "ArrowLeft" };

export class GamePage {
  constructor(page, address) {
    this.page = page;
    this.address = address;
  }

  static async open(browser,
    { site, address, strays, errors, width = 500, height = 400, scale = 1 }) {
    const page = await browser.newPage();
    page.on("pageerror", (error) => errors.push(error.message));
    await guardRequests(page, site, address, strays);
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    return new GamePage(page, address);
  }

  // Changes the window's size, and waits for the page to have laid out the game area for it.
  async setViewport(width, height, scale = 1) {
    await this.page.setViewport({ width, height, deviceScaleFactor: scale });
    await this.page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
  }

  // Loads the page afresh (with `fragment`, such as a level link) and waits for the prompt.
  async load(fragment = "") {
    // A query of its own makes every load a new page, even where only the fragment differs.
    this.loads = (this.loads || 0) + 1;
    await this.page.goto(`${this.address}?${this.loads}${fragment}`);
    await this.page.waitForSelector("#prompt[open]");
  }

  async fieldValue() {
    return this.page.$eval("#file-name", (field) => field.value);
  }

  async waitForField(value) {
    await this.page.waitForFunction((v) => document.getElementById("file-name").value === v, {},
      value);
  }

  async problemText() {
    return this.page.$eval("#prompt-problem", (p) => (p.hidden ? "" : p.textContent));
  }

  // Answers the prompt with `name` and OK (typed and Enter with `typed`).
  async answer(name, { typed = false } = {}) {
    if (typed) {
      await this.page.click("#file-name", { count: 3 });
      await this.page.keyboard.type(name);
      await this.page.keyboard.press("Enter");
    } else {
      await this.page.$eval("#file-name", (field, v) => { field.value = v; }, name);
      await this.page.click("#prompt-ok");
    }
  }

  async waitForBoard() {
    await this.page.waitForSelector("#game-area:not([hidden])");
  }

  async waitForFailure() {
    await this.page.waitForSelector("#failure[open]");
    return this.page.$eval("#failure-text", (p) => p.textContent);
  }

  // Opens a level by name from a freshly loaded page (with `fragment`, such as its link) and
  // waits for its board, in as few round trips to the browser as it takes.
  async start(name, fragment = "") {
    // A query of its own makes every load a new page, even where only the fragment differs.
    this.loads = (this.loads || 0) + 1;
    await this.page.goto(`${this.address}?${this.loads}${fragment}`,
      { waitUntil: "domcontentloaded" });
    await this.answerInPage(name, { filled: fragment ? "shared.lvl" : null });
  }

  // Opens a level by name in the page as it is, without loading it again: the link `fragment`
  // ends the game there and brings back the prompt, filled with shared.lvl (the link's level),
  // which is then answered with `name`.
  async switchTo(name, fragment) {
    await this.page.evaluate((link) => {
      window.location.hash = "";
      window.location.hash = link;
    }, fragment);
    await this.answerInPage(name, { filled: "shared.lvl" });
  }

  // Waits for the prompt (and until it is `filled` in, if given), answers it with `name` and OK,
  // and waits for the board.
  async answerInPage(name, { filled = null } = {}) {
    await this.page.evaluate(async (wanted, fill) => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const byId = (id) => document.getElementById(id);
      while (!byId("prompt")?.open) await frame();
      while (fill && byId("file-name").value !== fill && byId("prompt-problem").hidden) {
        await frame();
      }
      byId("file-name").value = wanted;
      byId("prompt-ok").click();
      while (byId("game-area").hidden && !byId("failure").open) await frame();
    }, name, filled);
    if (!(await this.page.$eval("#failure", (box) => box.open))) return;
    throw new Error(`'${name}' does not open: ${await this.page.$eval("#failure-text",
      (p) => p.textContent)}`);
  }

  async pressKey(letter) {
    const keyboard = this.page.keyboard;
    if (letter === "x") {
      await keyboard.press("KeyR");
    } else if (letter === "X") {
      await keyboard.down("Shift");
      await keyboard.press("KeyR");
      await keyboard.up("Shift");
    } else {
      await keyboard.press(arrowNames[letter]);
    }
  }

  // Presses the keys of `keys`; after each index in `wins` the win box must be open, and Enter
  // closes it.
  async play(keys, wins = []) {
    const winning = new Set(wins);
    for (let i = 0; i < keys.length; ++i) {
      await this.pressKey(keys[i]);
      if (!winning.has(i)) continue;
      if (!(await this.winBoxOpen())) throw new Error(`no win box after key ${i + 1} of '${keys}'`);
      await this.page.keyboard.press("Enter");
      await this.page.waitForSelector("#win:not([open])");
    }
  }

  // The same as play(), faster: the keys go to the page as events of its own, with no round trip
  // to the browser per key. After every key the win box must be open exactly at `wins`.
  async playInPage(keys, wins = []) {
    const problem = await this.page.evaluate((letters, winning) => {
      const names = { u: "ArrowUp", r: "ArrowRight", d: "ArrowDown", l: "ArrowLeft", x: "r", X: "R" };
      const send = (key, shiftKey = false) => {
        const target = document.activeElement || document.body;
        const options = { key, shiftKey, bubbles: true, cancelable: true };
        target.dispatchEvent(new KeyboardEvent("keydown", options));
        target.dispatchEvent(new KeyboardEvent("keyup", options));
      };
      const box = document.getElementById("win");
      for (let i = 0; i < letters.length; ++i) {
        send(names[letters[i]], letters[i] === "X");
        if (box.open !== winning.includes(i)) {
          return `the win box is ${box.open ? "open" : "closed"} after key ${i + 1}`;
        }
        if (box.open) send("Enter");
        if (box.open) return `Enter does not close the win box after key ${i + 1}`;
      }
      return null;
    }, keys, wins);
    if (problem) throw new Error(`${problem} of '${keys}'`);
  }

  async winBoxOpen() {
    return this.page.$eval("#win", (box) => box.open);
  }

  async sendDrop(name, bytes) {
    await this.page.evaluate((fileName, base64) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], fileName));
      const drop = new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true });
      document.body.dispatchEvent(drop);
    }, name, Buffer.from(bytes).toString("base64"));
  }

  // What the canvas holds, whatever covers it on the screen.
  async canvasPixels() {
    const { width, height, base64 } = await this.page.$eval("#board", (canvas) => {
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let text = "";
      for (let i = 0; i < data.length; i += 0x8000) {
        text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      }
      return { width: canvas.width, height: canvas.height, base64: btoa(text) };
    });
    return { width, height, data: Buffer.from(base64, "base64") };
  }

  // The board as it is on the screen, in device pixels: a screenshot of the canvas, decoded.
  async boardPixels() {
    const board = await this.page.$eval("#board", (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, ratio: window.devicePixelRatio };
    });
    // Screenshots clip whole CSS pixels; where a CSS pixel is not a whole number of device
    // pixels, the canvas is cut out of a slightly larger one.
    const clip = { x: Math.floor(board.x), y: Math.floor(board.y) };
    clip.width = Math.ceil(board.x + board.width) - clip.x;
    clip.height = Math.ceil(board.y + board.height) - clip.y;
    const shot = await decodePng(await this.page.screenshot({ clip, optimizeForSpeed: true }));
    const device = (css) => Math.round(css * board.ratio);
    return cropPicture(shot, device(board.x - clip.x), device(board.y - clip.y),
      device(board.width), device(board.height));
  }

  async close() {
    await this.page.close();
  }
}
