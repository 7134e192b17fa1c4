// Opens binary glTF files with three.js's GLTFLoader in headless Chromium and
// renders each from its own camera, as a web viewer built on three.js would.
//
//   node three_render.mjs NODE_MODULES WIDTH HEIGHT FILE.glb...
//
// For each file it writes FILE.three.tga beside it (RGBA, transparent where
// nothing was drawn) and prints one line:
//   three FILE meshes N instanced-meshes N instances N cameras N lights N
// The page is served on 127.0.0.1 only, from a port the system picks.

import { writeFile } from "node:fs/promises";
import path from "node:path";
import { launchChromium, loadPuppeteer, serveThree, threePage } from "./three_page.mjs";

const [modules, widthText, heightText, ...files] = process.argv.slice(2);
const width = Number(widthText);
const height = Number(heightText);
if (!modules || !(width > 0) || !(height > 0) || files.length === 0) {
  console.error("usage: node three_render.mjs NODE_MODULES WIDTH HEIGHT FILE.glb...");
  process.exit(2);
}
const puppeteer = loadPuppeteer(modules);

// Nothing here may hang a test: the whole run is bounded.
const watchdog = setTimeout(() => {
  console.error("three.js check: no result within 90 s");
  process.exit(1);
}, 90000);

const page = threePage(`
window.renderFile = async (url, width, height) => {
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url);
  const counts = { meshes: 0, instancedMeshes: 0, instances: 0, lights: 0, cameras: gltf.cameras.length };
  gltf.scene.traverse((o) => {
    if (o.isInstancedMesh) { counts.instancedMeshes += 1; counts.instances += o.count; }
    else if (o.isMesh) counts.meshes += 1;
    if (o.isLight) counts.lights += 1;
  });
  const renderer = new THREE.WebGLRenderer({ antialias: false, alpha: true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.setClearColor(0x000000, 0);
  document.body.appendChild(renderer.domElement);
  gltf.scene.updateMatrixWorld(true);
  // The camera as the file gives it, aspect included.
  renderer.render(gltf.scene, gltf.cameras[0]);
  const gl = renderer.getContext();
  const pixels = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  renderer.dispose();
  renderer.domElement.remove();
  let text = "";
  for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
  return { counts, pixels: btoa(text) };
};
window.ready = true;`, "margin:0;background:transparent");

const served = new Map(files.map((f, i) => [`/files/${i}.glb`, path.resolve(f)]));
const { server, origin } = await serveThree(modules, page, served);

// An uncompressed 32-bit TGA, rows from the top; WebGL's rows come from the bottom.
function tga(pixels) {
  const header = Buffer.alloc(18);
  header[2] = 2;
  header.writeUInt16LE(width, 12);
  header.writeUInt16LE(height, 14);
  header[16] = 32;
  header[17] = 0x28;
  const body = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = ((height - 1 - y) * width + x) * 4, to = (y * width + x) * 4;
      body[to] = pixels[from + 2];
      body[to + 1] = pixels[from + 1];
      body[to + 2] = pixels[from];
      body[to + 3] = pixels[from + 3];
    }
  }
  return Buffer.concat([header, body]);
}

const browser = await launchChromium(puppeteer);
let failed = false;
try {
  const tab = await browser.newPage();
  tab.on("pageerror", (error) => console.error("page: " + error.message));
  tab.on("console", (message) => {
    if (message.type() === "error") console.error("page: " + message.text());
  });
  await tab.goto(origin + "/");
  await tab.waitForFunction("window.ready === true", { timeout: 30000 });
  for (let i = 0; i < files.length; i++) {
    try {
      const result = await tab.evaluate((url, w, h) => window.renderFile(url, w, h), `/files/${i}.glb`, width, height);
      const c = result.counts;
      const target = files[i].replace(/\.glb$/, "") + ".three.tga";
      await writeFile(target, tga(Buffer.from(result.pixels, "base64")));
      console.log(`three ${files[i]} meshes ${c.meshes} instanced-meshes ${c.instancedMeshes} instances ${c.instances}` +
                  ` cameras ${c.cameras} lights ${c.lights}`);
    } catch (error) {
      failed = true;
      console.error(`three.js could not open ${files[i]}: ${error.message ?? error}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  clearTimeout(watchdog);
}
process.exit(failed ? 1 : 0);
