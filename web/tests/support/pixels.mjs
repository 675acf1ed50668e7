// Pictures as decoded pixels: PNG files and screenshots compared pixel by pixel, never as files
// (the level tool's PNGs carry a gamma chunk that a screenshot does not).
import os from "node:os";
import { Worker } from "node:worker_threads";

// Decoding is most of the tests' own work, so it is shared out among worker threads.
const decoders = [];
const pending = new Map();
let nextId = 0;

function decoder() {
  if (decoders.length < Math.max(1, Math.min(4, os.cpus().length - 1))) {
    const worker = new Worker(new URL("./decode-worker.mjs", import.meta.url));
    worker.on("message", ({ id, error, width, height, data }) => {
      const { resolve, reject } = pending.get(id);
      pending.delete(id);
      if (error) reject(new Error(`a PNG picture cannot be decoded: ${error}`));
      else resolve({ width, height, data });
    });
    decoders.push(worker);
  }
  return decoders[nextId % decoders.length];
}

export async function stopDecoders() {
  await Promise.all(decoders.splice(0).map((worker) => worker.terminate()));
}

// Resolves to { width, height, data } with four bytes (red, green, blue, alpha) per pixel.
export function decodePng(bytes) {
  return new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    decoder().postMessage({ id, bytes });
  });
}

// The part of `picture` with its top-left corner at (left, top).
export function cropPicture(picture, left, top, width, height) {
  if (left === 0 && top === 0 && width === picture.width && height === picture.height) {
    return picture;
  }
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const from = ((top + y) * picture.width + left) * 4;
    data.set(picture.data.subarray(from, from + width * 4), y * width * 4);
  }
  return { width, height, data };
}

// Nothing when both pictures have the same size and the same colour in every pixel (alpha is
// left out: both are opaque); otherwise what differs, for the failure message.
export function pictureDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `the picture is ${actual.width} x ${actual.height} pixels, not ` +
      `${expected.width} x ${expected.height}`;
  }
  let count = 0;
  let first = null;
  for (let i = 0; i < actual.data.length; i += 4) {
    if (actual.data[i] === expected.data[i] && actual.data[i + 1] === expected.data[i + 1] &&
        actual.data[i + 2] === expected.data[i + 2]) continue;
    if (count++ === 0) {
      const pixel = i / 4;
      const rgb = (d) => `(${d[i]}, ${d[i + 1]}, ${d[i + 2]})`;
      first = `(${pixel % actual.width}, ${Math.floor(pixel / actual.width)}) is ` +
        `${rgb(actual.data)}, not ${rgb(expected.data)}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ; the first, ${first}`;
}
