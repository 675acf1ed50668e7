// The web edition in a real headless Chromium, served over http and opened from disk: the
// page's board after each key string against what velmora-level plays and renders, the prompt,
// the boxes, the keys and the scale. Fails on any request that leaves the site folder.
//
// node web/tests/browser-tests.mjs [--site DIR] [--level-tool PATH] [--seed N] [--random N]
import assert from "node:assert/strict";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { parseArgs } from "node:util";
import {
  GamePage, fileAddress, launchBrowser, repository, serveSite,
} from "./support/browser.mjs";
import { fixtureStrings, randomStrings, solutionStrings } from "./support/cases.mjs";
import { decodePng, pictureDifference, stopDecoders } from "./support/pixels.mjs";
import { LevelTool, expectedPlays } from "./support/reference.mjs";

const { values: options } = parseArgs({
  options: {
    site: { type: "string", default: path.join(repository, "build/web/site") },
    "level-tool": {
      type: "string", default: path.join(repository, "build/debug/leveltool/velmora-level"),
    },
    seed: { type: "string", default: process.env.VELMORA_WEB_SEED || "15" },
    random: { type: "string", default: "200" },
  },
});
const site = path.resolve(options.site);
const seed = Number(options.seed);
// Browsers at work at once on the table of key strings, one page each: a page in a background
// tab of a shared browser is neither focused nor drawn in time.
const workers = Math.max(1, Math.min(6, Math.floor(os.cpus().length / 2)));

let browsers = [];
let server;
let tool;
let modes;

before(async () => {
  tool = new LevelTool(path.resolve(options["level-tool"]));
  browsers = await Promise.all(Array.from({ length: workers }, launchBrowser));
  server = await serveSite(site);
  modes = [
    { name: "served", address: server.address, strays: [], errors: [] },
    { name: "from disk", address: fileAddress(site), strays: [], errors: [] },
  ];
  console.log(`# seed ${seed} (set another with --seed N or VELMORA_WEB_SEED)`);
});

after(async () => {
  await Promise.all(browsers.map((browser) => browser.close()));
  server?.stop();
  tool?.dispose();
  await stopDecoders();
});

const openPage = (mode, viewport = {}, browser = browsers[0]) => GamePage.open(browser,
  { site, address: mode.address, strays: mode.strays, errors: mode.errors, ...viewport });

const textFile = (name) => path.join(repository, name);

// The levels of the tests: the samples, opened by their names, and the fixtures, opened from
// their links as shared.lvl; each with its table of key strings.
async function testLevels() {
  const texts = (folder, pattern) =>
    readdirSync(textFile(folder)).filter((name) => pattern.test(name)).sort()
      .map((name) => path.join(textFile(folder), name));
  const samples = texts("levels", /^\d\d-.*\.txt$/).map((source) => ({
    source, name: `${path.basename(source, ".txt")}.lvl`, byName: true,
  }));
  const fixtures = texts("web/tests/fixtures", /\.txt$/).map((source) => ({
    source, name: "shared.lvl", byName: false, strings: fixtureStrings[path.basename(source)],
  }));
  const levels = [...samples, ...fixtures];
  await Promise.all(levels.map(async (level) => {
    level.link = await tool.link(level.source, "");
    level.fragment = level.byName ? "" : level.link;
    level.hasPlayer = (await tool.play(level.source, " ")).board.includes(3);
    level.strings ??= solutionStrings(await tool.solve(level.source),
      { restarts: level.hasPlayer });
  }));
  // About `random` random strings in all, shared out among the levels.
  const total = Number(options.random);
  levels.forEach((level, index) => {
    const count = Math.floor(total / levels.length) + (index < total % levels.length ? 1 : 0);
    level.strings.push(...randomStrings(count, seed + index, { restarts: level.hasPlayer }));
  });
  return levels;
}

// Viewports in which the game area fits at scale 1 and at scale 2.
const viewportFor = { 1: { width: 500, height: 400 }, 2: { width: 800, height: 600 } };

test("the board after every key string equals velmora-level's render of the board that " +
     "velmora-level play reaches, at scale 1 and 2, served and from disk", async () => {
  const levels = await testLevels();
  const cases = levels.flatMap((level) =>
    level.strings.map((keys, index) => ({ level, index, keys })));
  // Worked out by the level tool while the browsers play.
  const references = expectedPlays(tool, cases.map((c) => [c.level.source, c.keys]));
  references.catch(() => {});
  // Each case runs once per way of opening the page; one of the two at scale 1, the other at 2.
  const items = [];
  modes.forEach((mode, m) => {
    for (const level of levels) {
      const own = cases.flatMap((c, number) => (c.level === level ? [{ ...c, number }] : []));
      const scaled = own.map((c) => ({ ...c, scale: 1 + ((c.index + m) % 2) }));
      items.push({ mode, level, cases: scaled.sort((a, b) => a.scale - b.scale) });
    }
  });
  const failures = [];
  let run = 0;
  const work = async (browser) => {
    // One page for each way of opening it, loaded once; each level after the first is opened
    // from its link, in the page as it is.
    const pages = new Map();
    for (let item; (item = items.shift());) {
      const { mode, level } = item;
      let page = pages.get(mode);
      let broken = !page;
      if (!page) pages.set(mode, (page = await openPage(mode, {}, browser)));
      for (const [i, c] of item.cases.entries()) {
        const where = `${path.basename(level.source)} '${c.keys}' at scale ${c.scale}, ${mode.name}`;
        try {
          if (page.scale !== c.scale) {
            await page.setViewport(viewportFor[c.scale].width, viewportFor[c.scale].height);
            page.scale = c.scale;
          }
          // A restart puts a level with a Player back exactly as loaded; one without is opened
          // anew.
          if (broken) {
            await page.start(level.name, level.fragment);
          } else if (i === 0 || !level.hasPlayer) {
            await page.switchTo(level.name, level.link);
          } else {
            await page.pressKey("x");
          }
          broken = false;
          const expected = (await references)[c.number];
          // The keys go to the page as its own events, checking the win box after each.
          await page.playInPage(c.keys, expected.wins);
          const difference = pictureDifference(await page.boardPixels(),
            expected.pictures[c.scale - 1]);
          if (difference) failures.push(`${where}: ${difference}`);
          if (await page.winBoxOpen()) throw new Error("the win box is open at the end");
        } catch (error) {
          failures.push(`${where}: ${error.message}`);
          broken = true;
        }
        ++run;
      }
    }
    for (const page of pages.values()) await page.close();
  };
  await Promise.all(browsers.map(work));
  console.log(`# ${cases.length} key strings on ${levels.length} levels, ${run} runs`);
  assert.deepEqual(failures, []);
});

// Each of these has a browser of its own, so that they can run side by side where there are
// cores enough: pages in one browser would take turns in the foreground.
describe("the page as a player meets it", { concurrency: os.cpus().length >= 8 }, () => {
  const ownPage = async (mode) => {
    const browser = await launchBrowser();
    const page = await openPage(mode, {}, browser);
    page.close = () => browser.close();
    return page;
  };

  for (const modeIndex of [0, 1]) {
    const mode = () => modes[modeIndex];
    const label = modeIndex === 0 ? "served" : "from disk";

    test(`the prompt, ${label}`, async (t) => {
      const page = await ownPage(mode());
      const picture = async (source) =>
        decodePng(await tool.run(["render", source, "-", "--format", "png"], { binary: true }));
      const sameBoard = async (source) => {
        assert.equal(pictureDifference(await page.boardPixels(), await picture(source)), null);
      };
      const endsWith = async (message) => {
        assert.equal(await page.waitForFailure(), message);
        assert.equal(await page.page.$eval("#game-area", (a) => a.hidden), true);
        await page.page.click("#failure-ok");
        await page.page.waitForSelector("#ended:not([hidden])");
        await page.page.click("#start-again");
        await page.page.waitForSelector("#prompt[open]");
        assert.equal(await page.fieldValue(), "");
      };

      await t.test("a sample's name, typed, opens it", async () => {
        await page.load();
        await page.answer("02-the-socket.lvl", { typed: true });
        await page.waitForBoard();
        await sameBoard(textFile("levels/02-the-socket.txt"));
      });
      await t.test("a name is read as a level file whatever its extension, as the game reads it",
        async () => {
          const copy = tool.scratchFile(".bin", readFileSync(textFile("levels/02-the-socket.txt")));
          await page.load();
          await page.answer("02-the-socket.txt");
          await page.waitForBoard();
          await sameBoard(copy);
        });
      await t.test("an unknown name gives the missing-file message; the game ends and starts again",
        async () => {
          await page.load();
          await page.answer("no-such-level.lvl", { typed: true });
          await endsWith("Velmora cannot start: level file 'no-such-level.lvl' does not exist " +
            "(looked for it in the folder '/levels').");
        });
      for (const [how, act] of [
        ["Cancel", () => page.page.click("#prompt-cancel")],
        ["Escape", () => page.page.keyboard.press("Escape")],
        ["OK on an empty field", () => page.page.click("#prompt-ok")],
      ]) {
        await t.test(`${how} at the prompt ends the game with the no-name message`, async () => {
          await page.load();
          await act();
          await endsWith("Velmora cannot start: no level file was named.");
        });
      }
      await t.test("a file of 100 bytes from 'Open a level file…' gives the size message",
        async () => {
          const file = path.join(tool.scratch, "hundred.lvl");
          writeFileSync(file, Buffer.alloc(100, 1));
          await page.load();
          const [chooser] = await Promise.all([page.page.waitForFileChooser(),
            page.page.click("#open-file")]);
          await chooser.accept([file]);
          await page.waitForField("hundred.lvl");
          await page.page.click("#prompt-ok");
          await endsWith("Velmora cannot start: level file 'hundred.lvl' holds 100 bytes; a level " +
            "needs 256.");
        });
      const ferry = "; title: Ferry\n#@$~.E##########\n" + "################\n".repeat(15);
      await t.test("a dropped level text is packed into NAME.lvl and plays", async () => {
        const source = tool.scratchFile(".txt", ferry);
        await page.load();
        await page.sendDrop("ferry.txt", Buffer.from(ferry));
        await page.waitForField("ferry.lvl");
        await page.page.click("#prompt-ok");
        await page.waitForBoard();
        await sameBoard(source);
        await page.play("rrr");
        assert.equal(await page.winBoxOpen(), false);
        await page.play("r", [0]);
      });
      await t.test("a dropped text that is no level says why, as velmora-level pack does",
        async () => {
          const bad = ferry.replace("#@$~", "#@$~~");
          const source = path.join(tool.scratch, "broken.txt");
          writeFileSync(source, bad);
          const packed = await tool.run(["pack", "broken.txt", "broken.lvl"], { cwd: tool.scratch })
            .then(() => null, (error) => error.stderr.trim().replace(/^velmora-level: /, ""));
          assert.match(packed, /^broken\.txt:2:/);
          await page.load();
          await page.sendDrop("broken.txt", Buffer.from(bad));
          await page.page.waitForFunction(() => !document.getElementById("prompt-problem").hidden);
          assert.equal(await page.problemText(), packed);
          assert.equal(await page.fieldValue(), "");
        });
      await t.test("a level file dropped on the win box opens the prompt with its name, and plays",
        async () => {
          const text = tool.scratchFile(".txt", ferry);
          const level = tool.scratchFile(".lvl");
          await tool.run(["pack", text, level]);
          await page.start("01-first-steps.lvl");
          const first = textFile("levels/01-first-steps.txt");
          await page.play(await tool.solve(first));
          assert.equal(await page.winBoxOpen(), true);
          await page.sendDrop("my level.lvl", readFileSync(level));
          await page.waitForField("my level.lvl");
          assert.equal(await page.winBoxOpen(), false);
          await page.page.click("#prompt-ok");
          await page.waitForBoard();
          await sameBoard(text);
        });
      await t.test("a file dropped during a game brings the prompt back, filled in", async () => {
        await page.start("01-first-steps.lvl");
        await page.sendDrop("ferry.txt", Buffer.from(ferry));
        await page.page.waitForSelector("#prompt[open]");
        await page.waitForField("ferry.lvl");
        assert.equal(await page.page.$eval("#game-area", (a) => a.hidden), true);
      });
      const fixture = textFile("web/tests/fixtures/every-tile.txt");
      await t.test("a shared link fills the prompt with shared.lvl, which opens its level",
        async () => {
          await page.load(await tool.link(fixture, ""));
          await page.waitForField("shared.lvl");
          assert.equal(await page.problemText(), "");
          await page.page.click("#prompt-ok");
          await page.waitForBoard();
          await sameBoard(fixture);
        });
      await t.test("a broken link says what is wrong with it", async () => {
        await page.load("#level=AAAA");
        await page.page.waitForFunction(() => !document.getElementById("prompt-problem").hidden);
        assert.equal(await page.problemText(),
          "The link cannot be used: the level in the link holds 3 bytes; a level needs 256.");
        assert.equal(await page.fieldValue(), "");
      });
      await t.test("a link opened during a game brings the prompt back with shared.lvl", async () => {
        await page.start("01-first-steps.lvl");
        const link = await tool.link(fixture, "");
        await page.page.evaluate((fragment) => { window.location.hash = fragment; }, link);
        await page.page.waitForSelector("#prompt[open]");
        await page.waitForField("shared.lvl");
      });
      await page.close();
    });

    test(`the win box and the keys, ${label}`, async (t) => {
      const page = await ownPage(mode());
      const first = textFile("levels/01-first-steps.txt");
      const solution = await tool.solve(first);

      await t.test("the win box comes on the winning key only, after its redraw, and takes every " +
        "key until OK, Enter, Space or Escape closes it", async () => {
        await page.start("01-first-steps.lvl");
        for (const key of solution.slice(0, -1)) {
          await page.pressKey(key);
          assert.equal(await page.winBoxOpen(), false);
        }
        const won = await tool.boardPicture((await tool.play(first, solution)).board, 1);
        for (const [how, close] of [
          ["OK", () => page.page.click("#win-ok")],
          ["Enter", () => page.page.keyboard.press("Enter")],
          ["Space", () => page.page.keyboard.press("Space")],
          ["Escape", () => page.page.keyboard.press("Escape")],
        ]) {
          await page.pressKey(solution.at(-1));
          assert.equal(await page.winBoxOpen(), true, how);
          // The box comes after the press has been drawn.
          assert.equal(pictureDifference(await page.canvasPixels(), won), null, how);
          for (const key of ["ArrowUp", "ArrowLeft", "ArrowDown", "KeyR", "KeyA", "Digit1", "F2"]) {
            await page.page.keyboard.press(key);
          }
          await page.page.keyboard.down("Shift");
          await page.page.keyboard.press("KeyR");
          await page.page.keyboard.up("Shift");
          assert.equal(await page.winBoxOpen(), true, how);
          await close();
          await page.page.waitForSelector("#win:not([open])");
          // Nothing of those keys reached the game: the board is as the winning key left it.
          assert.equal(pictureDifference(await page.boardPixels(), won), null, how);
        }
      });
      await t.test("R and Shift+R put the level back as loaded", async () => {
        await page.start("01-first-steps.lvl");
        const loaded = await tool.boardPicture((await tool.play(first, " ")).board, 1);
        for (const restart of ["x", "X"]) {
          await page.play(solution.slice(0, 5));
          assert.notEqual(pictureDifference(await page.boardPixels(), loaded), null);
          await page.pressKey(restart);
          assert.equal(pictureDifference(await page.boardPixels(), loaded), null, restart);
        }
      });
      await t.test("a held arrow key walks on with the browser's auto-repeat", async () => {
        const fixture = textFile("web/tests/fixtures/every-tile.txt");
        await page.start("shared.lvl", await tool.link(fixture, ""));
        await page.page.evaluate(() => {
          window.repeats = 0;
          window.addEventListener("keydown", (event) => { if (event.repeat) ++window.repeats; });
        });
        await page.play("dd");
        for (let i = 0; i < 6; ++i) await page.page.keyboard.down("ArrowRight");
        await page.page.keyboard.up("ArrowRight");
        assert.equal(await page.page.evaluate(() => window.repeats), 5);
        const walked = await tool.boardPicture((await tool.play(fixture, "ddrrrrrr")).board, 1);
        assert.equal(pictureDifference(await page.boardPixels(), walked), null);
      });
      await t.test("every other key does nothing, and no key scrolls the page", async () => {
        // Smaller than the game area, so that the page could scroll.
        await page.setViewport(300, 200);
        await page.start("01-first-steps.lvl");
        const loaded = await tool.boardPicture((await tool.play(first, " ")).board, 1);
        const keys = ["KeyA", "KeyZ", "Digit1", "Enter", "Escape", "F2", "Space", "PageDown",
          "PageUp", "End", "Home", "Backspace", "KeyU", "KeyD", "KeyL"];
        for (const key of keys) await page.page.keyboard.press(key);
        assert.equal(pictureDifference(await page.boardPixels(), loaded), null);
        await page.play("ddddrrrruuuu");
        const scrolled = await page.page.evaluate(() => [window.scrollX, window.scrollY]);
        assert.deepEqual(scrolled, [0, 0]);
        await page.setViewport(500, 400);
      });
      await page.close();
    });
  }

  test("the game area scales by the largest whole factor that fits, in device pixels, unsmoothed",
    async () => {
      const first = textFile("levels/01-first-steps.txt");
      const board = (await tool.play(first, " ")).board;
      const page = await ownPage(modes[0]);
      for (const [width, height, ratio, factor] of [
        [380, 270, 1, 1], [500, 400, 1, 1], [800, 600, 1, 2], [1200, 900, 1, 3],
        [500, 400, 2, 2], [800, 600, 2, 4], [500, 400, 3, 3],
      ]) {
        await page.setViewport(width, height, ratio);
        await page.start("01-first-steps.lvl");
        const size = await page.page.$eval("#board", (c) => c.getBoundingClientRect().width);
        const where = `${width} x ${height} at ${ratio} device pixels per CSS pixel`;
        assert.equal(size * ratio, 256 * factor, where);
        assert.equal(pictureDifference(await page.boardPixels(), await tool.boardPicture(board,
          factor)), null, where);
      }
      await page.close();
    });
});

test("nothing is fetched from outside the site folder, and the page throws no error", () => {
  for (const mode of modes) {
    assert.deepEqual(mode.strays, [], mode.name);
    assert.deepEqual(mode.errors, [], mode.name);
  }
});
