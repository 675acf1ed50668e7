// A worker thread that decodes PNG pictures for pixels.mjs, off the tests' main thread.
import { parentPort } from "node:worker_threads";
import { PNG } from "pngjs";

parentPort.on("message", ({ id, bytes }) => {
  try {
    const { width, height, data } = PNG.sync.read(Buffer.from(bytes));
    const pixels = new Uint8Array(data);
    parentPort.postMessage({ id, width, height, data: pixels }, [pixels.buffer]);
  } catch (error) {
    parentPort.postMessage({ id, error: error.message });
  }
});
