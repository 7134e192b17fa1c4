// node bench/three_open.mjs [--modules DIR] [--mbit 50] [--latency 20] [--runs 3]
//                           [--width 640] [--height 480] [--timeout 300] FILE.glb...
//
// How long a web viewer built on three.js takes to show a binary glTF file:
// from the start of GLTFLoader's load to the first frame drawn from the
// file's own camera, over an emulated link (--mbit megabits a second each
// way, --latency milliseconds; --mbit 0 for no emulation) and without one
// (fetch from 127.0.0.1, parse, meshopt decode, upload and draw). Each open is
// in a fresh browser context with the cache off; a file is opened --runs
// times each way and the medians are printed, one line a file:
//   FILE BYTES B link SECONDS s local SECONDS s
// DIR holds puppeteer-core and three (default: $MORWENTH_NODE_MODULES, else
// the build/gltf-clients/node_modules that scripts/test installs).
// The page is served on 127.0.0.1 only, from a port the system picks.

import { existsSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { launchChromium, loadPuppeteer, serveThree, threePage } from "../tests/gltf_clients/three_page.mjs";

const usage = "usage: node bench/three_open.mjs [--modules DIR] [--mbit 50] [--latency 20] [--runs 3]" +
              " [--width 640] [--height 480] [--timeout 300] FILE.glb...";
let parsed;
try {
  parsed = parseArgs({
    allowPositionals: true,
    options: {
      modules: { type: "string", default: process.env.MORWENTH_NODE_MODULES ||
        path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "build", "gltf-clients", "node_modules") },
      mbit: { type: "string", default: "50" },
      latency: { type: "string", default: "20" },
      runs: { type: "string", default: "3" },
      width: { type: "string", default: "640" },
      height: { type: "string", default: "480" },
      timeout: { type: "string", default: "300" },
    },
  });
} catch (error) {
  console.error(error.message + "\n" + usage);
  process.exit(2);
}
const options = parsed.values;
const files = parsed.positionals;
const mbit = Number(options.mbit), latency = Number(options.latency), runs = Number(options.runs);
const width = Number(options.width), height = Number(options.height), timeout = Number(options.timeout);
if (!options.modules || files.length === 0 || !(mbit >= 0) || !(latency >= 0) || !Number.isInteger(runs) ||
    !(runs > 0) || !(width > 0) || !(height > 0) || !(timeout > 0)) {
  console.error(usage);
  process.exit(2);
}
const modules = path.resolve(options.modules);
if (!["puppeteer-core", "three"].every((name) => existsSync(path.join(modules, name, "package.json")))) {
  console.error(`three_open: puppeteer-core and three are not in ${modules} (--modules or MORWENTH_NODE_MODULES)`);
  process.exit(2);
}
const puppeteer = loadPuppeteer(modules);

// Nothing may hang the run: each open, and the page's start, gets --timeout
// seconds; past that the run ends (puppeteer takes the browser down with it).
let watchdog = null;
function arm(what) {
  clearTimeout(watchdog);
  watchdog = setTimeout(() => {
    console.error(`three_open: ${what}: no result within ${timeout} s`);
    process.exit(1);
  }, timeout * 1000);
}

// The timer starts before loadAsync (the renderer and the decoder are ready,
// as in a viewer that is already open) and stops when a pixel of the drawn
// frame has been read back, which waits for the drawing to finish.
const page = threePage(`
await MeshoptDecoder.ready;
window.openFile = async (url, width, height) => {
  const renderer = new THREE.WebGLRenderer({ antialias: false, alpha: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  document.body.appendChild(renderer.domElement);
  const gl = renderer.getContext();
  const pixel = new Uint8Array(4);
  const start = performance.now();
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url);
  if (gltf.cameras.length === 0) throw new Error("the file has no camera");
  gltf.scene.updateMatrixWorld(true);
  renderer.render(gltf.scene, gltf.cameras[0]);
  gl.finish();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const drawn = performance.now();
  renderer.dispose();
  return (drawn - start) / 1000;
};
window.ready = true;`, "margin:0");

// One file's bytes at a time in memory, so that reading the disk is not timed
// (the first open of a file reads it before its timer starts).
const served = new Map(files.map((f, i) => [`/files/${i}.glb`, path.resolve(f)]));
const held = { file: null, body: null };
async function heldBytes(file) {
  if (held.file !== file) {
    held.body = await readFile(file);
    held.file = file;
  }
  return held.body;
}
const { server, origin } = await serveThree(modules, page, served, heldBytes);

arm("starting Chromium");
const browser = await launchChromium(puppeteer);

// Megabits a second as the bytes a second the emulation takes.
const link = mbit > 0 ? { download: mbit * 1e6 / 8, upload: mbit * 1e6 / 8, latency } : null;

// One open of file i in a context of its own, so nothing is cached from
// another; the page itself loads before the link is slowed.
async function open(i, conditions) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    tab.on("pageerror", (error) => console.error("page: " + error.message));
    tab.on("console", (message) => {
      if (message.type() === "error") console.error("page: " + message.text());
    });
    await tab.setCacheEnabled(false);
    await tab.goto(origin + "/");
    await tab.waitForFunction("window.ready === true", { timeout: timeout * 1000 });
    await tab.emulateNetworkConditions(conditions);
    return await tab.evaluate((url, w, h) => window.openFile(url, w, h), `/files/${i}.glb`, width, height);
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

let failed = false;
try {
  console.log(`three.js first frame, median of ${runs} runs, ${width}x${height}; link: ` +
              (link ? `${mbit} Mbit/s each way, ${latency} ms latency` : "none"));
  for (let i = 0; i < files.length; i++) {
    try {
      const bytes = (await stat(files[i])).size;
      const linked = [], local = [];
      await heldBytes(served.get(`/files/${i}.glb`));
      for (let r = 0; r < runs; r++) {
        if (link) {
          arm(`${files[i]} over the link`);
          linked.push(await open(i, link));
        }
        arm(files[i]);
        local.push(await open(i, null));
      }
      clearTimeout(watchdog);
      const linkText = link ? `${median(linked).toFixed(2)} s` : "-";
      console.log(`${files[i]} ${bytes} B link ${linkText} local ${median(local).toFixed(2)} s`);
    } catch (error) {
      failed = true;
      clearTimeout(watchdog);
      console.error(`three.js could not open ${files[i]}: ${error.message ?? error}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
