// The page's own script: the scene carried in the page (base64) opened with
// three.js's GLTFLoader and drawn from the file's own camera at the file's
// aspect, letterboxed; orbit, zoom and pan about the look-at point the
// writer gave (data-look-at); Home, R or the button go back to the file's
// view. document.body.dataset.state says "shown" once the first frame is
// drawn, or "failed: REASON", and a failure is said in words on the page.
"use strict";
(function () {
  var body = document.body;
  var message = document.getElementById("message");
  var shownAlready = false;

  function fail(reason) {
    body.dataset.state = "failed: " + reason;
    message.textContent = "The scene cannot be shown: " + reason + ".";
    message.hidden = false;
  }
  window.addEventListener("error", function (event) {
    if (!shownAlready) fail(String(event.message || "a script fault"));
  });

  var T = window.MorWenthThree;
  if (!T) return fail("three.js did not start in this browser");
  var probe = document.createElement("canvas");
  if (!probe.getContext("webgl2")) return fail("this browser has no WebGL 2, which drawing the scene needs");

  // The .glb, decoded in runs of whole base64 groups.
  function carriedFile() {
    var text = document.getElementById("glb").textContent.trim();
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    var padding = text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0;
    var bytes = new Uint8Array(text.length / 4 * 3 - padding);
    var at = 0;
    var run = 4 << 20;
    for (var i = 0; i < text.length; i += run) {
      var part = atob(text.slice(i, i + run));
      for (var k = 0; k < part.length; k++) bytes[at++] = part.charCodeAt(k);
    }
    return bytes;
  }

  function show(gltf) {
    var camera = gltf.cameras[0];
    if (!camera || !camera.isPerspectiveCamera) return fail("the file has no perspective camera");
    var scene = gltf.scene;
    scene.updateMatrixWorld(true);
    // The camera stands in the scene itself, where the controls move it.
    scene.attach(camera);
    var aspect = camera.aspect > 0 ? camera.aspect : 4 / 3;
    var canvas = document.getElementById("scene");
    var renderer = new T.WebGLRenderer({ canvas: canvas, antialias: true, preserveDrawingBuffer: true });
    renderer.setPixelRatio(window.devicePixelRatio || 1);
    renderer.setClearColor(0x000000, 1);

    var words = (body.dataset.lookAt || "").split(" ").map(Number);
    var target = words.length === 3 && words.every(isFinite)
      ? new T.Vector3(words[0], words[1], words[2])
      : camera.getWorldDirection(new T.Vector3()).add(camera.position);
    // Orbiting keeps the file's up, the camera's own.
    camera.up.set(0, 1, 0).applyQuaternion(camera.quaternion);
    var controls = new T.OrbitControls(camera, canvas);
    controls.target.copy(target);
    controls.update();
    controls.saveState();

    var area = document.getElementById("view");
    function fit() {
      var w = area.clientWidth, h = area.clientHeight;
      if (w / h > aspect) w = Math.floor(h * aspect);
      else h = Math.floor(w / aspect);
      renderer.setSize(Math.max(1, w), Math.max(1, h));
    }
    var pending = false;
    function draw() {
      pending = false;
      renderer.render(scene, camera);
    }
    function redraw() {
      if (!pending) {
        pending = true;
        requestAnimationFrame(draw);
      }
    }
    function home() {
      controls.reset();
      redraw();
    }
    controls.addEventListener("change", redraw);
    window.addEventListener("resize", function () { fit(); redraw(); });
    document.getElementById("home").addEventListener("click", home);
    window.addEventListener("keydown", function (event) {
      if (event.key === "Home" || event.key === "r" || event.key === "R") home();
    });
    fit();
    requestAnimationFrame(function () {
      renderer.render(scene, camera);
      var gl = renderer.getContext();
      if (gl.isContextLost()) return fail("the browser lost its WebGL context");
      var info = renderer.info.render;
      body.dataset.drawn = info.triangles + " " + info.calls;
      shownAlready = true;
      body.dataset.state = "shown";
    });
  }

  try {
    var bytes = carriedFile();
    var loader = new T.GLTFLoader().setMeshoptDecoder(T.MeshoptDecoder);
    loader.parse(bytes.buffer, "", function (gltf) {
      try {
        show(gltf);
      } catch (error) {
        fail(String(error && error.message || error));
      }
    }, function (error) {
      fail("the scene's file could not be read (" + String(error && error.message || error) + ")");
    });
  } catch (error) {
    fail("the scene's file could not be read (" + String(error && error.message || error) + ")");
  }
})();
