// What the page's viewer takes from three.js: bundled by scripts/vendor-three
// into one minified script that sets the global MorWenthThree.
export { Box3, Color, PerspectiveCamera, REVISION, Vector3, WebGLRenderer } from 'three';
export { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
export { OrbitControls } from 'three/addons/controls/OrbitControls.js';
export { MeshoptDecoder } from 'three/addons/libs/meshopt_decoder.module.js';
