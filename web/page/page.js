// The page around the game: the prompt, the boxes, the keys, the board's canvas and its scale,
// and the folder of level files (samples, the player's own files, a level from the link).
"use strict";

(() => {
  const areaWidth = 387;
  const areaHeight = 281;
  const boardPixels = 256;
  // The Windows key codes that the rules' key handler takes; every other key does nothing.
  const gameKeys = new Map([
    ["ArrowLeft", 37], ["ArrowUp", 38], ["ArrowRight", 39], ["ArrowDown", 40],
    ["r", 82], ["R", 82],
  ]);
  // Keys that would scroll the page: while the game runs they do nothing at all.
  const scrollingKeys = new Set([" ", "PageUp", "PageDown", "Home", "End"]);
  // The most of a file that the folder keeps: a level text may hold up to 1 MiB, and the byte
  // after that tells its reader that it is larger; a level file is read to its 256th byte.
  const keptBytes = (1 << 20) + 1;

  const byId = (id) => document.getElementById(id);
  const area = byId("game-area");
  const canvas = byId("board");
  const context = canvas.getContext("2d");
  const prompt = byId("prompt");
  const nameField = byId("file-name");
  const problem = byId("prompt-problem");
  const winBox = byId("win");
  const failureBox = byId("failure");
  const ended = byId("ended");
  const encoder = new TextEncoder();

  // "prompt", "starting" (OK pressed, the module still loading), "playing", "won" (the win box
  // is open), "failed" (the box that says why the game cannot start is open) or "ended".
  let state = "prompt";
  let game = null;
  let picture = null;

  const loadScript = (source) => new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${source} cannot be loaded`));
    document.head.append(script);
  });

  // The game's module and the sample levels are added only now, so that the prompt does not
  // wait for them.
  const gameModule = Promise.all([
    loadScript("game.js").then(() => globalThis.VelmoraGame()),
    loadScript("levels.js"),
  ]).then(([loaded]) => {
    game = loaded;
    for (const [name, base64] of globalThis.velmoraSampleLevels || []) {
      addFile(name, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    }
    return loaded;
  });

  // Calls `use(address, length)` with `bytes` copied into the module's memory.
  function withBytes(bytes, use) {
    const address = game._malloc(Math.max(bytes.length, 1));
    try {
      game.HEAPU8.set(bytes, address);
      return use(address, bytes.length);
    } finally {
      game._free(address);
    }
  }

  const answer = () => game.UTF8ToString(game._velmora_text());

  // Adds a file to the folder; gives the name for the prompt, or the problem.
  function addFile(name, bytes) {
    const added = withBytes(encoder.encode(name), (nameAt, nameLength) =>
      withBytes(bytes, (at, length) => game._velmora_add_file(nameAt, nameLength, at, length)));
    return added === 1 ? { name: answer() } : { problem: answer() };
  }

  // --- The game area and its scale ------------------------------------------------------------
  // The largest whole factor at which the area fits the window, counted in device pixels, so
  // that each of the board's pixels becomes a square of whole screen pixels.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.floor(document.documentElement.clientWidth * ratio);
    const height = Math.floor(document.documentElement.clientHeight * ratio);
    const factor = Math.max(1, Math.floor(Math.min(width / areaWidth, height / areaHeight)));
    const css = (devicePixels) => `${devicePixels / ratio}px`;
    area.style.width = css(areaWidth * factor);
    area.style.height = css(areaHeight * factor);
    canvas.style.width = css(boardPixels * factor);
    canvas.style.height = css(boardPixels * factor);
    // Centred, at whole CSS pixels (whole device pixels too at a whole ratio): the browser
    // places the canvas at whole CSS pixels, whatever finer place it is given.
    const margin = (room) => `${Math.max(0, Math.floor(room / ratio / 2))}px`;
    area.style.left = margin(width - areaWidth * factor);
    area.style.top = margin(height - areaHeight * factor);
  }

  // Zooming or moving to another screen changes the ratio, which not every browser reports as
  // a resize.
  function watchPixelRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
      "change", () => { layout(); watchPixelRatio(); }, { once: true });
  }

  function paint() {
    context.putImageData(picture, 0, 0);
  }

  // Repaints the cells from (left, top) to (right, bottom), inclusive.
  function paintCells(left, top, right, bottom) {
    const cell = boardPixels / 16;
    context.putImageData(picture, 0, 0, left * cell, top * cell, (right - left + 1) * cell,
      (bottom - top + 1) * cell);
  }

  // --- Start-up: the prompt, and the box that says why a game cannot start ---------------------
  function showProblems(problems) {
    problem.textContent = problems.join("\n");
    problem.hidden = problems.length === 0;
  }

  function openPrompt(name = "", problems = []) {
    state = "prompt";
    area.hidden = true;
    ended.hidden = true;
    nameField.value = name;
    showProblems(problems);
    if (!prompt.open) prompt.showModal();
    nameField.focus();
    // For measuring how soon the page is ready (bench/web/measure).
    performance.mark("velmora-prompt");
  }

  async function start(name) {
    if (state !== "prompt") return;
    state = "starting";
    prompt.close();
    try {
      await gameModule;
    } catch (error) {
      showFailure(`Velmora cannot start: its code cannot be loaded in this browser (${error}).`);
      return;
    }
    if (state !== "starting") return;
    if (withBytes(encoder.encode(name), (at, length) => game._velmora_start(at, length)) !== 1) {
      showFailure(answer());
      return;
    }
    const pixels = new Uint8ClampedArray(game.HEAPU8.buffer, game._velmora_picture(),
      boardPixels * boardPixels * 4);
    picture = new ImageData(pixels, boardPixels, boardPixels);
    state = "playing";
    area.hidden = false;
    layout();
    paint();
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    performance.mark("velmora-board");
  }

  function showFailure(text) {
    state = "failed";
    byId("failure-text").textContent = text;
    failureBox.showModal();
  }

  // Where the desktop game would exit, the page says so and offers a new start.
  function endGame() {
    state = "ended";
    area.hidden = true;
    ended.hidden = false;
    byId("start-again").focus();
  }

  // Leaves whatever runs now for the prompt, with `name` filled in: how a file added or a link
  // opened while a game runs (or after it ended) is played.
  function toPrompt(name, problems) {
    if (state === "prompt") {
      if (name !== null) nameField.value = name;
      showProblems(problems);
      return;
    }
    if (game) game._velmora_end();
    state = "prompt";
    if (winBox.open) winBox.close();
    if (failureBox.open) failureBox.close();
    openPrompt(name ?? "", problems);
  }

  byId("prompt-form").addEventListener("submit", (event) => {
    event.preventDefault();
    start(nameField.value);
  });
  // Cancel and closing the prompt give empty text, which the game then cannot open.
  byId("prompt-cancel").addEventListener("click", () => start(""));
  prompt.addEventListener("cancel", (event) => {
    event.preventDefault();
    start("");
  });
  // The browser may close a box by itself (Escape pressed again and again); for the prompt that
  // is Cancel.
  prompt.addEventListener("close", () => {
    if (state === "prompt") start("");
  });
  byId("failure-ok").addEventListener("click", () => failureBox.close());
  failureBox.addEventListener("close", () => {
    if (state === "failed") endGame();
  });
  byId("start-again").addEventListener("click", () => openPrompt());

  // --- Playing --------------------------------------------------------------------------------
  function press(keyCode, shift) {
    const outcome = game._velmora_press(keyCode, shift);
    if (outcome & 0x10000) {
      paintCells(outcome & 15, (outcome >> 4) & 15, (outcome >> 8) & 15, (outcome >> 12) & 15);
    }
    // The win box comes once the winning press has been drawn, and takes every key until closed.
    if (outcome & 0x20000) {
      state = "won";
      winBox.showModal();
    }
  }

  window.addEventListener("keydown", (event) => {
    if (state === "won") {
      // The win box takes every key, wherever the focus is, and closes on Enter, Space or Escape.
      if (event.key === "Tab") return;
      event.preventDefault();
      if (event.key === "Enter" || event.key === " " || event.key === "Escape") closeWinBox();
      return;
    }
    if (state !== "playing") return;
    // Keys with Ctrl, Alt or Meta are the browser's own (reload, back, ...).
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const keyCode = gameKeys.get(event.key);
    if (keyCode !== undefined || scrollingKeys.has(event.key)) event.preventDefault();
    // Auto-repeated key-downs are moves like any other.
    if (keyCode !== undefined) press(keyCode, event.shiftKey ? 1 : 0);
  }, { capture: true });

  // Play goes on at once: the next key counts, even before the box has finished closing.
  function closeWinBox() {
    if (state === "won") state = "playing";
    winBox.close();
  }
  byId("win-ok").addEventListener("click", closeWinBox);
  winBox.addEventListener("cancel", (event) => {
    event.preventDefault();
    closeWinBox();
  });
  winBox.addEventListener("close", () => {
    if (state === "won") state = "playing";
  });

  // --- The player's own levels: picked, dropped, or carried by the link -----------------------
  async function addFiles(files) {
    if (files.length === 0) return;
    try {
      await gameModule;
    } catch {
      return;  // reported when the game is started
    }
    let name = null;
    const problems = [];
    for (const file of files) {
      const added = addFile(file.name, new Uint8Array(await file.slice(0, keptBytes).arrayBuffer()));
      if (added.problem) problems.push(added.problem);
      else name ??= added.name;
    }
    toPrompt(name, problems);
  }

  async function openLinkLevel() {
    try {
      await gameModule;
    } catch {
      return;
    }
    const link = encoder.encode(window.location.hash);
    const added = withBytes(link, (at, length) => game._velmora_add_link_level(at, length));
    if (added === 1) toPrompt(answer(), []);
    else if (added === 0) toPrompt(null, [`The link cannot be used: ${answer()}.`]);
  }

  byId("open-file").addEventListener("click", () => byId("file-picker").click());
  byId("file-picker").addEventListener("change", (event) => {
    addFiles([...event.target.files]);
    event.target.value = "";
  });
  // A file dropped anywhere goes into the folder; the browser must not open it instead.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    addFiles([...event.dataTransfer.files]);
  });
  window.addEventListener("hashchange", openLinkLevel);

  window.addEventListener("resize", layout);
  watchPixelRatio();
  openPrompt();
  openLinkLevel();
})();
