// Figures of the web edition, measured in headless Chromium in one run: the page's transfer size,
// how soon it shows the prompt and the first board, and how long a key press takes to repaint,
// each time against a reference in the same run.
//
// node bench/web/measure.mjs [--site DIR] [--rounds N]
// (build the site first: cmake --preset web && cmake --build --preset web)
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { launchBrowser, repository, serveSite } from "../../web/tests/support/browser.mjs";

const { values: options } = parseArgs({
  options: {
    site: { type: "string", default: path.join(repository, "build/web/site") },
    rounds: { type: "string", default: "15" },
  },
});
const site = path.resolve(options.site);
const rounds = Number(options.rounds);

// The reference: an empty page that draws one canvas of the game area's size.
const referencePage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Reference</title>
<link rel="icon" href="data:,"></head>
<body><canvas id="area" width="387" height="281"></canvas>
<script>
const context = document.getElementById("area").getContext("2d");
context.fillStyle = "#efefef";
context.fillRect(0, 0, 387, 281);
performance.mark("reference-drawn");
</script></body></html>
`;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const us = (value) => `${(value * 1000).toFixed(1)} µs`;

// 1. What a browser fetches, gzipped as a web host sends it, without the sample levels.
function transferSizes() {
  const files = readdirSync(site).filter((name) => name !== "levels.js").sort();
  const sizes = files.map((name) => {
    const bytes = readFileSync(path.join(site, name));
    return { name, bytes: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
  });
  return { sizes, total: sizes.reduce((sum, file) => sum + file.gzipped, 0) };
}

async function markTime(page, name) {
  await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, {}, name);
  return page.evaluate((mark) => performance.getEntriesByName(mark)[0].startTime, name);
}

// 2. Navigation to the prompt, and OK to the first board, against navigation to the
// reference's drawn canvas; the pages take turns, so that the machine's noise hits both.
async function startTimes(page, address, referenceAddress) {
  const prompt = [];
  const board = [];
  const reference = [];
  for (let round = 0; round < rounds; ++round) {
    await page.goto(`${referenceAddress}?${round}`);
    reference.push(await markTime(page, "reference-drawn"));
    await page.goto(`${address}?${round}`);
    prompt.push(await markTime(page, "velmora-prompt"));
    // The module is loaded by then in a player's time; OK is clicked once it is.
    await page.waitForFunction(() => document.querySelector("script[src='game.js']") &&
      typeof globalThis.VelmoraGame === "function");
    await new Promise((resolve) => setTimeout(resolve, 100));
    board.push(await page.evaluate(async () => {
      document.getElementById("file-name").value = "01-first-steps.lvl";
      const clicked = performance.now();
      document.getElementById("prompt-ok").click();
      while (performance.getEntriesByName("velmora-board").length === 0) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return performance.getEntriesByName("velmora-board")[0].startTime - clicked;
    }));
  }
  return { prompt: median(prompt), board: median(board), reference: median(reference) };
}

// 3. A key press (the player walks back and forth, so that every press repaints) against a bare
// putImageData of the board's picture into the same canvas. Each is followed by reading one
// pixel back, so that the drawing has surely been done.
async function keyTimes(page, address) {
  await page.goto(`${address}?keys`);
  await markTime(page, "velmora-prompt");
  await page.waitForFunction(() => typeof globalThis.VelmoraGame === "function");
  await page.evaluate(async () => {
    document.getElementById("file-name").value = "01-first-steps.lvl";
    document.getElementById("prompt-ok").click();
    while (performance.getEntriesByName("velmora-board").length === 0) {
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  });
  return page.evaluate((count) => {
    const canvas = document.getElementById("board");
    const context = canvas.getContext("2d");
    const picture = context.getImageData(0, 0, canvas.width, canvas.height);
    const press = (key) => document.body.dispatchEvent(
      new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
    const time = (action) => {
      const start = performance.now();
      for (let i = 0; i < count; ++i) {
        action(i);
        context.getImageData(0, 0, 1, 1);
      }
      return (performance.now() - start) / count;
    };
    const keys = [];
    const puts = [];
    for (let round = 0; round < 5; ++round) {
      keys.push(time((i) => press(i % 2 ? "ArrowLeft" : "ArrowRight")));
      puts.push(time(() => context.putImageData(picture, 0, 0)));
    }
    keys.sort((a, b) => a - b);
    puts.sort((a, b) => a - b);
    return { key: keys[2], put: puts[2] };
  }, 400);
}

const scratch = mkdtempSync(path.join(os.tmpdir(), "velmora-web-measure-"));
let browser;
let server;
try {
  // The site and the reference page are served together, from one folder.
  for (const name of readdirSync(site)) copyFileSync(path.join(site, name), path.join(scratch, name));
  writeFileSync(path.join(scratch, "reference.html"), referencePage);
  server = await serveSite(scratch);
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const referenceAddress = new URL("reference.html", server.address).href;

  const sizes = transferSizes();
  console.log("transfer size without the levels (gzip -9):");
  for (const file of sizes.sizes) {
    console.log(`  ${file.name.padEnd(12)} ${kb(file.bytes).padStart(10)} ${kb(file.gzipped).padStart(10)}`);
  }
  console.log(`  total${kb(sizes.total).padStart(28)}   (goal: at most 250 KB)`);

  const start = await startTimes(page, server.address, referenceAddress);
  console.log(`empty page drawing a 387 x 281 canvas: ${ms(start.reference)} (median of ${rounds})`);
  console.log(`navigation to the prompt:  ${ms(start.prompt)}, ` +
    `${(start.prompt / start.reference).toFixed(2)} x the empty page (goal: at most 1.5 x)`);
  console.log(`OK to the first board:     ${ms(start.board)}, ` +
    `${(start.board / start.reference).toFixed(2)} x the empty page (goal: at most 1.5 x)`);

  const keys = await keyTimes(page, server.address);
  console.log(`key press to repainted canvas: ${us(keys.key)}; bare putImageData of the board: ` +
    `${us(keys.put)}; ${(keys.key / keys.put).toFixed(2)} x (goal: at most 2 x)`);
} finally {
  await browser?.close();
  server?.stop();
  rmSync(scratch, { recursive: true, force: true });
}
