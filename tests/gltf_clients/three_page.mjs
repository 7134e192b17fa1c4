// What the scripts that open glTF files in three.js share: the page that loads
// three.js with its GLTFLoader and MeshoptDecoder, the server on 127.0.0.1
// that gives it three's files and the files to open, and headless Chromium
// with the software WebGL every machine has.

import { createServer } from "node:http";
import { createRequire } from "node:module";
import { readFile } from "node:fs/promises";
import path from "node:path";

// A page whose module script starts with THREE, GLTFLoader and MeshoptDecoder
// imported; `script` goes on from there.
export function threePage(script, bodyStyle) {
  return `<!doctype html>
<html><head><meta charset="utf-8">
<script type="importmap">
{ "imports": { "three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/" } }
</script>
<script type="module">
import * as THREE from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import { MeshoptDecoder } from "three/addons/libs/meshopt_decoder.module.js";
${script}
</script></head><body style="${bodyStyle}"></body></html>`;
}

// puppeteer-core from the node_modules directory that holds it and three.
export function loadPuppeteer(modules) {
  return createRequire(path.join(path.resolve(modules), "index.js"))("puppeteer-core");
}

// Serves `page` at /, three's files under /three/ and each of `served` (a map
// from a URL path to a file) read by `read`; nothing else, and nothing cached.
// Resolves to the server and its origin, on a port the system picks.
export async function serveThree(modules, page, served, read = readFile) {
  const threeRoot = path.join(path.resolve(modules), "three");
  const server = createServer(async (request, response) => {
    const url = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const headers = { "cache-control": "no-store" };
    if (url === "/") {
      response.writeHead(200, { ...headers, "content-type": "text/html" });
      response.end(page);
      return;
    }
    if (url === "/favicon.ico") {
      response.writeHead(204, headers);
      response.end();
      return;
    }
    let body = null, type = "application/octet-stream";
    try {
      if (served.has(url)) body = await read(served.get(url));
      else if (url.startsWith("/three/") && !url.includes("..")) {
        const file = path.join(threeRoot, url.slice("/three/".length));
        if (file.endsWith(".js")) type = "text/javascript";
        body = await readFile(file);
      }
    } catch {
      body = null;
    }
    if (body === null) {
      response.writeHead(404, headers);
      response.end();
      return;
    }
    response.writeHead(200, { ...headers, "content-type": type, "content-length": body.length });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// Headless Chromium drawing WebGL with SwiftShader, so no GPU is needed;
// `extra` switches after those.
export function launchChromium(puppeteer, extra = []) {
  return puppeteer.launch({
    executablePath: process.env.MORWENTH_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", ...extra],
  });
}
