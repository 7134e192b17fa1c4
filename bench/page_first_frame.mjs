// node bench/page_first_frame.mjs NODE_MODULES RUNS FILE.html
//
// How long an -html page takes from file:// to its first frame in headless
// Chromium (software WebGL): from the navigation's start to the moment the
// page says "shown" (parsing, base64, meshopt decoding, upload and the frame),
// in a fresh tab each run. Prints the median: "first-frame SECONDS s".

import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchChromium, loadPuppeteer } from "../tests/gltf_clients/three_page.mjs";

const [modules, runsText, file] = process.argv.slice(2);
const puppeteer = loadPuppeteer(modules);
const browser = await launchChromium(puppeteer);
const times = [];
try {
  for (let i = 0; i < Number(runsText); i++) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 640, height: 680 });
    await tab.goto(pathToFileURL(path.resolve(file)).href, { waitUntil: "domcontentloaded", timeout: 120000 });
    await tab.waitForFunction("document.body.dataset.state !== 'loading'", { polling: "mutation", timeout: 120000 });
    const { state, at } = await tab.evaluate(() => ({ state: document.body.dataset.state, at: performance.now() }));
    if (state !== "shown") throw new Error(state);
    times.push(at / 1000);
    await tab.close();
  }
} finally {
  await browser.close();
}
times.sort((a, b) => a - b);
console.log(`first-frame ${times[times.length >> 1].toFixed(2)} s`);
