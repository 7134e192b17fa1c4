// Opens MorWenth's -html pages from file:// in headless Chromium, as a user's
// double-click would, and reports how each went: the state the page gave
// itself, every request it made that was not its own file or what its
// loader made of it (blob: and data: URLs), and its console errors. It
// writes the picture it drew beside it, FILE.page.tga (24 bits: black where
// nothing was drawn), at width × height.
//
//   node page_open.mjs NODE_MODULES WIDTH HEIGHT [--no-webgl] [--firefox] FILE.html...
//
// For each page it prints one line:
//   page FILE state S drawn TRIANGLES CALLS requests N errors N
// then, for a page shown, what a drag, the wheel and the ways home did to its
// picture ("moves turned N home-key N zoomed N r-key N home-button N", the
// pixels that differ from the first frame), the line the page shows of its
// scene ("facts TEXT"), what it said of a
// failure ("said TEXT", when it did) and one line for
// each request ("request URL") and error ("error TEXT"). With
// MORWENTH_PAGE_SCREENSHOTS set it also saves the window as FILE.page.png.

import { writeFile } from "node:fs/promises";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchChromium, loadPuppeteer } from "./three_page.mjs";

const [modules, widthText, heightText, ...rest] = process.argv.slice(2);
// --no-webgl: a browser without WebGL, where the page must say so;
// --firefox: Debian's firefox-esr instead of Chromium.
const noWebgl = rest.includes("--no-webgl");
const firefox = rest.includes("--firefox");
const files = rest.filter((a) => a !== "--no-webgl" && a !== "--firefox");
const width = Number(widthText);
const height = Number(heightText);
if (!modules || !(width > 0) || !(height > 0) || files.length === 0) {
  console.error("usage: node page_open.mjs NODE_MODULES WIDTH HEIGHT [--no-webgl] [--firefox] FILE.html...");
  process.exit(2);
}
const puppeteer = loadPuppeteer(modules);
const watchdog = setTimeout(() => {
  console.error("page check: no result within 240 s");
  process.exit(1);
}, 240000);

// An uncompressed 24-bit TGA, rows from the top, of RGBA pixels rows from the top.
function tga(pixels) {
  const header = Buffer.alloc(18);
  header[2] = 2;
  header.writeUInt16LE(width, 12);
  header.writeUInt16LE(height, 14);
  header[16] = 24;
  header[17] = 0x20;
  const body = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < width * height * 4; i += 4, j += 3) {
    body[j] = pixels[i + 2];
    body[j + 1] = pixels[i + 1];
    body[j + 2] = pixels[i];
  }
  return Buffer.concat([header, body]);
}

// The page asks for antialiasing, which would widen every thin branch's
// outline by its blended edge pixels; the picture is judged as POV-Ray's,
// one sample a pixel.
// Headless Firefox draws WebGL with Mesa's software EGL once told to use
// it and to pass over its list of unfit drivers.
// The canvas's pixels as they are now, once the frames asked for are drawn.
async function picture(tab) {
  await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return Buffer.from(await tab.evaluate(() => {
    const canvas = document.getElementById("scene");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext("2d");
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
    return btoa(text);
  }), "base64");
}

// Pixels of two pictures that differ.
function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) n += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
  return n;
}

// What a user's hands do to the view: a drag turns it, the wheel zooms, and
// Home, R and the button each bring back the file's view. Each figure is
// the pixels that differ from the first frame.
async function moves(tab) {
  const first = await picture(tab);
  const box = await (await tab.$("#scene")).boundingBox();
  const drag = async () => {
    await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await tab.mouse.down();
    await tab.mouse.move(box.x + box.width / 2 + 60, box.y + box.height / 2 + 20, { steps: 6 });
    await tab.mouse.up();
  };
  await drag();
  const turned = differing(first, await picture(tab));
  await tab.keyboard.press("Home");
  const homeKey = differing(first, await picture(tab));
  await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await tab.mouse.wheel({ deltaY: -300 });
  const zoomed = differing(first, await picture(tab));
  await tab.keyboard.press("r");
  const rKey = differing(first, await picture(tab));
  await drag();
  await tab.click("#home");
  const button = differing(first, await picture(tab));
  return `turned ${turned} home-key ${homeKey} zoomed ${zoomed} r-key ${rKey} home-button ${button}`;
}

const browser = firefox
  ? await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.MORWENTH_FIREFOX || "/usr/bin/firefox-esr",
      headless: true,
      env: { ...process.env, MOZ_WEBGL_FORCE_EGL: "1", LIBGL_ALWAYS_SOFTWARE: "1" },
      extraPrefsFirefox: {
        "webgl.disabled": noWebgl,
        "webgl.force-enabled": !noWebgl,
        "webgl.out-of-process": false,
        "webgl.msaa-force": false,
        "webgl.msaa-samples": 0,
      },
    })
  : await launchChromium(puppeteer, ["--webgl-antialiasing-mode=none",
                                     ...(noWebgl ? ["--disable-webgl", "--disable-3d-apis"] : [])]);
let failed = false;
try {
  for (const file of files) {
    const url = pathToFileURL(path.resolve(file)).href;
    const tab = await browser.newPage();
    // The window a W × H picture fills across, the page's line below it.
    await tab.setViewport({ width, height: height + 200, deviceScaleFactor: 1 });
    const requests = [], errors = [];
    await tab.setRequestInterception(true);
    tab.on("request", (request) => {
      const asked = request.url();
      const own = asked === url || asked.startsWith("blob:") || asked.startsWith("data:");
      if (!own) requests.push(asked);
      if (own) request.continue();
      else request.abort();
    });
    tab.on("pageerror", (error) => errors.push(error.message));
    tab.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    try {
      await tab.goto(url);
      await tab.waitForFunction("document.body && document.body.dataset.state !== 'loading'", { timeout: 120000 });
      const result = await tab.evaluate(() => {
        const canvas = document.getElementById("scene");
        const message = document.getElementById("message");
        return {
          state: document.body.dataset.state,
          drawn: document.body.dataset.drawn || "0 0",
          facts: document.getElementById("facts").textContent,
          said: message.hidden ? "" : message.textContent,
          size: [canvas.width, canvas.height],
        };
      });
      if (result.state === "shown" && result.size[0] === width && result.size[1] === height)
        await writeFile(file.replace(/\.html$/, "") + ".page.tga", tga(await picture(tab)));
      else if (result.state === "shown") errors.push(`the picture is ${result.size[0]} x ${result.size[1]}`);
      const moved = result.state === "shown" ? await moves(tab) : "";
      if (process.env.MORWENTH_PAGE_SCREENSHOTS)
        await tab.screenshot({ path: file.replace(/\.html$/, "") + ".page.png" });
      console.log(`page ${file} state ${result.state.replace(/\s+/g, "_")} drawn ${result.drawn}` +
                  ` requests ${requests.length} errors ${errors.length}`);
      if (moved) console.log("moves " + moved);
      console.log("facts " + result.facts);
      if (result.said) console.log("said " + result.said);
    } catch (error) {
      failed = true;
      console.error(`the page ${file} could not be opened: ${error.message ?? error}`);
    }
    for (const r of requests) console.log("request " + r);
    for (const e of errors) console.log("error " + e.replace(/\n/g, " "));
    await tab.close();
  }
} finally {
  await browser.close();
  clearTimeout(watchdog);
}
process.exit(failed ? 1 : 0);
