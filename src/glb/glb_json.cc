/*
 * Builds the glTF document by appending literal fragments and values to a Json, so each helper
 * must leave braces and commas ready for the next. glbJson calls the helpers one after another. It
 * first gathers nodes and meshes in texts of their own, since one pass over the meshes fills both
 * and the scene needs the node count before the nodes appear. The numbers of accessors and views
 * come from the layout, which must have been made from the same model; nodes and meshes are
 * numbered here.
 */
#include "glb/glb_json.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/version.h"
#include "glb/json_text.h"

namespace morwenth {

namespace {

// The numbers glTF gives its kinds of data.
constexpr int kTriangles = 4;  // a primitive's mode
constexpr int kNearest = 9728;
constexpr int kClampToEdge = 33071;

// A comma before each item of a list but the first.
void separate(Json& j, int& items) {
  // The count also tells callers how many items are written, which glbJson uses for its nodes and
  // meshes.
  if (items++ > 0) j.raw(",");
}

// Twice the distance from the camera to the farthest corner of the box of
// every vertex drawn, the same box whether a shape is written at each place
// or once and drawn by instances (its unit shape is drawn nowhere as it
// stands); some way past the near plane when nothing is drawn.
double farPlane(const GlbModel& m) {
  Bounds all = m.instanceDrawn;
  for (const GlbPrimitive& p : m.primitives) {
    const GlbGeometry& g = m.geometryOf(p);
    if (g.kept() && m.meshes[static_cast<std::size_t>(p.mesh)].instances < 0) all.take(g.bounds);
  }
  double farthest = 0;
  if (all.min[0] <= all.max[0]) {
    for (int corner = 0; corner < 8; ++corner) {
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        // Bit k of corner picks the side on axis k: corner 5, binary 101, is max x, min y, max z.
        const double v =
            (corner >> k) & 1 ? all.max[static_cast<std::size_t>(k)] : all.min[static_cast<std::size_t>(k)];
        const double d = v - m.camera.translation[static_cast<std::size_t>(k)];
        d2 += d * d;
      }
      farthest = std::max(farthest, std::sqrt(d2));
    }
  }
  // With the farthest corner 10 away and znear 0.01 this gives 20; with nothing drawn it gives 10,
  // so zfar stays beyond znear.
  return std::max(2 * farthest, 1000 * m.camera.znear);
}

void asset(Json& j) {
  j.raw("{\"asset\":{\"version\":\"2.0\",\"generator\":\"MorWenth ");
  j.raw(kVersion);
  j.raw("\"}");
}

void light(Json& j, const GlbLight& l) {
  j.raw("{\"name\":");
  j.string(l.name);
  j.raw(",\"type\":\"point\",\"color\":");
  j.reals(l.colour.data(), 3);
  j.raw(",\"intensity\":");
  j.real(l.intensity);
  j.raw("}");
}

// The extensions used and required, and the lights.
void extensions(Json& j, const GlbModel& m) {
  std::string required;
  // Each name carries its leading comma, so the list can follow KHR_lights_punctual as it stands
  // and drops its first character where it opens an array. The lights are used but not required: a
  // reader without them can still show the shapes.
  if (!m.instances.empty()) required += ",\"EXT_mesh_gpu_instancing\"";
  if (m.compress) required += ",\"KHR_mesh_quantization\",\"EXT_meshopt_compression\"";
  j.raw(",\"extensionsUsed\":[\"KHR_lights_punctual\"");
  j.raw(required);
  j.raw("]");
  if (!required.empty()) {
    j.raw(",\"extensionsRequired\":[");
    j.raw(std::string_view(required).substr(1));
    j.raw("]");
  }
  j.raw(",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[");
  int lights = 0;
  for (const GlbLight& l : m.lights) {
    separate(j, lights);
    light(j, l);
  }
  j.raw("]}}");
}

void cameraNode(Json& j, const GlbCamera& c) {
  j.raw("{\"name\":");
  j.string(c.name);
  j.raw(",\"camera\":0,\"translation\":");
  j.reals(c.translation.data(), 3);
  j.raw(",\"rotation\":");
  j.reals(c.rotation.data(), 4);
  j.raw("}");
}

// number is the light's place in GlbModel::lights, the order in which extensions lists them.
void lightNode(Json& j, const GlbLight& l, std::size_t number) {
  j.raw("{\"name\":");
  j.string(l.name);
  j.raw(",\"translation\":");
  j.reals(l.position.data(), 3);
  j.raw(",\"extensions\":{\"KHR_lights_punctual\":{\"light\":");
  j.whole(std::uint64_t{number});
  j.raw("}}}");
}

void primitive(Json& j, const GlbPrimitive& p, const GeometryAccessors& a) {
  j.raw("{\"attributes\":{\"POSITION\":");
  j.whole(a.position);
  if (a.normal >= 0) {
    j.raw(",\"NORMAL\":");
    j.whole(a.normal);
  }
  if (a.texcoord >= 0) {
    j.raw(",\"TEXCOORD_0\":");
    j.whole(a.texcoord);
  }
  j.raw("}");
  // Without indices the vertices are drawn in order, three to a triangle.
  if (a.indices >= 0) {
    j.raw(",\"indices\":");
    j.whole(a.indices);
  }
  j.raw(",\"material\":");
  j.whole(p.material);
  j.raw(",\"mode\":");
  j.whole(kTriangles);
  j.raw("}");
}

void mesh(Json& j, const GlbMesh& mesh, const std::vector<const GlbPrimitive*>& primitives, const GlbLayout& l) {
  j.raw("{\"name\":");
  j.string(mesh.name);
  j.raw(",\"primitives\":[");
  int items = 0;
  for (const GlbPrimitive* p : primitives) {
    separate(j, items);
    // The accessors are found by geometry number, so primitives that share a geometry share its
    // accessors and its bytes.
    primitive(j, *p, l.geometryAccessors[static_cast<std::size_t>(p->geometry)]);
  }
  j.raw("]}");
}

// A packed mesh's node turns its steps back into positions.
void meshNode(Json& j, const GlbMesh& mesh, int meshNumber, const PositionSteps& steps, const GlbLayout& l) {
  j.raw("{\"name\":");
  j.string(mesh.name);
  j.raw(",\"mesh\":");
  j.whole(meshNumber);
  // A stored coordinate q stands for origin + step * q: with origin 2 and step 0.5, a stored 3 is
  // read as 3.5. One step for the three axes keeps the scale uniform, so normals keep their
  // direction.
  if (steps.quantized) {
    j.raw(",\"translation\":");
    j.reals(steps.origin.data(), 3);
    const double scale[3] = {steps.step, steps.step, steps.step};
    j.raw(",\"scale\":");
    j.reals(scale, 3);
  }
  if (mesh.instances >= 0) {
    const InstanceAccessors& a = l.instanceAccessors[static_cast<std::size_t>(mesh.instances)];
    j.raw(",\"extensions\":{\"EXT_mesh_gpu_instancing\":{\"attributes\":{\"TRANSLATION\":");
    j.whole(a.translation);
    j.raw(",\"ROTATION\":");
    j.whole(a.rotation);
    j.raw(",\"SCALE\":");
    j.whole(a.scale);
    j.raw("}}}");
  }
  j.raw("}");
}

void scene(Json& j, const std::string& name, int nodes) {
  j.raw(",\"scene\":0,\"scenes\":[{\"name\":");
  j.string(name);
  j.raw(",\"nodes\":[");
  // The nodes have no children here, so each is a root of the scene.
  for (int i = 0; i < nodes; ++i) {
    if (i > 0) j.raw(",");
    j.whole(i);
  }
  j.raw("]}]");
}

void camera(Json& j, const GlbModel& m) {
  j.raw(",\"cameras\":[{\"name\":");
  j.string(m.camera.name);
  j.raw(",\"type\":\"perspective\",\"perspective\":{\"yfov\":");
  j.real(m.camera.yfov);
  j.raw(",\"aspectRatio\":");
  j.real(m.camera.aspectRatio);
  j.raw(",\"znear\":");
  j.real(m.camera.znear);
  j.raw(",\"zfar\":");
  j.real(farPlane(m));
  j.raw("}}]");
}

void material(Json& j, const GlbMaterial& m, bool palette) {
  // Texture 0 exists only when the layout placed the palette image. A palette material that no
  // kept primitive uses may then be written plain, instead of pointing at a texture that is not
  // there.
  const bool textured = palette && m.palette;
  j.raw("{\"name\":");
  j.string(m.name);
  j.raw(",\"pbrMetallicRoughness\":{\"baseColorFactor\":");
  const float base[4] = {m.baseColour[0], m.baseColour[1], m.baseColour[2], 1};
  j.reals(base, 4);
  if (textured) j.raw(",\"baseColorTexture\":{\"index\":0}");
  j.raw(",\"metallicFactor\":");
  j.real(m.metallic);
  j.raw(",\"roughnessFactor\":");
  j.real(m.roughness);
  j.raw("}");
  if (textured) j.raw(",\"emissiveTexture\":{\"index\":0}");
  j.raw(",\"emissiveFactor\":");
  j.reals(m.emissive.data(), 3);
  if (m.doubleSided) j.raw(",\"doubleSided\":true");
  j.raw("}");
}

// The palette, sampled at the nearest pixel.
void textures(Json& j, int imageView) {
  // One sampler, one image and one texture, each number 0, which material refers to.
  j.raw(",\"samplers\":[{\"magFilter\":");
  j.whole(kNearest);
  j.raw(",\"minFilter\":");
  j.whole(kNearest);
  j.raw(",\"wrapS\":");
  j.whole(kClampToEdge);
  j.raw(",\"wrapT\":");
  j.whole(kClampToEdge);
  j.raw("}],\"images\":[{\"name\":\"Palette\",\"bufferView\":");
  j.whole(imageView);
  j.raw(",\"mimeType\":\"image/png\"}],\"textures\":[{\"sampler\":0,\"source\":0}]");
}

void accessor(Json& j, const GlbAccessor& a) {
  j.raw("{\"bufferView\":");
  j.whole(a.view);
  if (a.offset > 0) {
    j.raw(",\"byteOffset\":");
    j.whole(a.offset);
  }
  j.raw(",\"componentType\":");
  j.whole(a.componentType);
  if (a.normalized) j.raw(",\"normalized\":true");
  j.raw(",\"count\":");
  j.whole(a.count);
  j.raw(",\"type\":\"");
  j.raw(a.type);
  j.raw("\"");
  // glTF asks for min and max on positions. They have to agree with the stored data, so they are
  // written by exact and not by real.
  if (a.bounds) {
    for (const Point3* side : {&a.bounds->min, &a.bounds->max}) {
      j.raw(side == &a.bounds->min ? ",\"min\":[" : ",\"max\":[");
      for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0) j.raw(",");
        j.exact((*side)[k]);
      }
      j.raw("]");
    }
  }
  j.raw("}");
}

void meshoptView(Json& j, const MeshoptView& v) {
  j.raw(",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":");
  j.whole(v.offset);
  j.raw(",\"byteLength\":");
  j.whole(v.length);
  // Said for index lists too, whose outer view leaves its stride out: the decoder needs the
  // element size.
  j.raw(",\"byteStride\":");
  j.whole(v.stride);
  j.raw(",\"count\":");
  j.whole(v.count);
  j.raw(",\"mode\":\"");
  j.raw(v.mode);
  j.raw("\"");
  if (v.filter != nullptr) {
    j.raw(",\"filter\":\"");
    j.raw(v.filter);
    j.raw("\"");
  }
  j.raw("}}");
}

void bufferView(Json& j, const GlbBufferView& v) {
  j.raw("{\"buffer\":");
  j.whole(v.buffer);
  j.raw(",\"byteOffset\":");
  j.whole(v.offset);
  j.raw(",\"byteLength\":");
  j.whole(v.length);
  // glTF allows a stride on vertex attribute views only, so 0 leaves it out for indices, instances
  // and the image.
  if (v.stride > 0) {
    j.raw(",\"byteStride\":");
    j.whole(v.stride);
  }
  if (v.target > 0) {
    j.raw(",\"target\":");
    j.whole(v.target);
  }
  if (v.meshopt) meshoptView(j, *v.meshopt);
  j.raw("}");
}

// The accessors, buffer views and the buffers.
void buffers(Json& j, const GlbLayout& l) {
  // Nothing was laid out, so there is no binary chunk for a buffer to stand for.
  if (l.views.empty()) return;
  if (!l.accessors.empty()) {
    j.raw(",\"accessors\":[");
    int items = 0;
    for (const GlbAccessor& a : l.accessors) {
      separate(j, items);
      accessor(j, a);
    }
    j.raw("]");
  }
  j.raw(",\"bufferViews\":[");
  int items = 0;
  for (const GlbBufferView& v : l.views) {
    separate(j, items);
    bufferView(j, v);
  }
  // Buffer 0 has no uri, which in a .glb means the binary chunk.
  j.raw("],\"buffers\":[{\"byteLength\":");
  j.whole(l.binBytes);
  j.raw("}");
  // Buffer 1 has a size but no bytes: the packed views need a buffer to lie in, and the flag tells
  // a reader to decode them from buffer 0 instead.
  if (l.fallbackBytes > 0) {
    j.raw(",{\"byteLength\":");
    j.whole(l.fallbackBytes);
    j.raw(",\"extensions\":{\"EXT_meshopt_compression\":{\"fallback\":true}}}");
  }
  j.raw("]");
}

}  // namespace

std::string glbJson(const GlbModel& m, const GlbLayout& l) {
  Json j;
  asset(j);
  extensions(j, m);
  // The nodes: the camera, the lights, then one for each mesh kept, the
  // meshes numbered on the way.
  Json nodes, meshes;
  int nodeCount = 0, meshCount = 0;
  if (m.hasCamera) {
    separate(nodes, nodeCount);
    cameraNode(nodes, m.camera);
  }
  for (std::size_t i = 0; i < m.lights.size(); ++i) {
    separate(nodes, nodeCount);
    lightNode(nodes, m.lights[i], i);
  }
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    // A mesh with nothing kept gets no node and no number: of three meshes with the second empty,
    // the third becomes mesh 1.
    if (l.meshPrimitives[i].empty()) continue;
    // Taken before separate raises the count.
    const int number = meshCount;
    separate(meshes, meshCount);
    mesh(meshes, m.meshes[i], l.meshPrimitives[i], l);
    separate(nodes, nodeCount);
    // Without compress there are no steps, and a default PositionSteps leaves the node's transform
    // out.
    meshNode(nodes, m.meshes[i], number, m.meshSteps.empty() ? PositionSteps{} : m.meshSteps[i], l);
  }
  scene(j, m.sceneName, nodeCount);
  j.raw(",\"nodes\":[");
  j.raw(nodes.text);
  j.raw("]");
  if (m.hasCamera) camera(j, m);
  if (meshCount > 0) {
    j.raw(",\"meshes\":[");
    j.raw(meshes.text);
    j.raw("]");
  }
  if (!m.materials.empty()) {
    j.raw(",\"materials\":[");
    int items = 0;
    for (const GlbMaterial& each : m.materials) {
      separate(j, items);
      material(j, each, l.imageView >= 0);
    }
    j.raw("]");
  }
  if (l.imageView >= 0) textures(j, l.imageView);
  buffers(j, l);
  j.raw("}");
  return j.text;
}

}  // namespace morwenth
