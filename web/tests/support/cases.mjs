// The key strings that the browser tests press on each level: a table of strings that reach
// each tile's behaviour, arrow chains and restarts, and random ones from a fixed seed.
// Letters: u r d l for the arrows, x for R and X for Shift+R.

// For every sample level: its shortest solution (from velmora-level solve) cut and extended,
// and walks that bump into everything on the way. With `restarts` (see randomStrings) also R
// in the middle and Shift+R after the win.
export function solutionStrings(solution, { restarts }) {
  const half = solution.slice(0, Math.ceil(solution.length / 2));
  return [
    "",
    solution.slice(0, -1),
    solution,
    `${solution}ld`,  // play goes on after the win message
    ...(restarts ? [`${half}x${solution}`, `${solution}X${half}`] : []),
    "uuuuuuuuuuuuuuuullllllllllllllll",
    "urdl".repeat(8),
    "ddddddddddddddddrrrrrrrrrrrrrrrr",
  ];
}

// The fixtures, by file name, each with strings that reach what it is made for.
export const fixtureStrings = {
  // Blocks into water and a socket, a seal, a ghost block, hidden and invisible walls, crumbling
  // floor, arrows in a ring and in a chain (with the player and with a block), inert codes, a
  // figure on crumbling floor that the game does not take for the player, a push by a ride.
  "every-tile.txt": [
    "rrrrrrr",
    "drrrrrlld",
    "ddrrrrrrruurrdrrurr",
    "dddr",
    "ddrrrrrrrdr",
    "ddrrrrrrrrrrdddrr",
    "dddddddrd",
    "ddddddddrrrrrr",
    "ddddddddddddrrrrruu",
    "ddrrrrrrruurrdrrurrxdddr",
    "ddrrrrrrrrrrdddrXrrrrrr",
  ],
  // No Player: the figure starts on the wall at (0, 0), and the edges of the board stop it.
  "no-figure.txt": ["", "u", "l", "r", "rrrr", "dddd", "rrrrrrrrrrrrrrrrdddddddddddddddd", "drrrru"],
};

// Random key strings. `restarts` only for a level with a Player: R then puts back exactly the
// start, while without one the figure stays where it was, which the level tool cannot replay.
export function randomStrings(count, seed, { restarts }) {
  let state = seed >>> 0;
  const next = () => {
    // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const strings = [];
  for (let n = 0; n < count; ++n) {
    const length = 8 + Math.floor(next() * 41);
    let keys = "";
    for (let i = 0; i < length; ++i) {
      keys += restarts && next() < 0.03 ? (next() < 0.5 ? "x" : "X") : "urdl"[Math.floor(next() * 4)];
    }
    strings.push(keys);
  }
  return strings;
}
