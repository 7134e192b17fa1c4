/*
 * Reads a .glb from memory and gives its contents back as plain numbers: parsed JSON, unpacked
 * buffer views, accessors as doubles, and meshes as lists of loose triangles. readGlb checks the
 * container and splits it; after that each query goes from the JSON through accessor and viewBytes
 * to the binary chunk, decoding anew on each call. What the reader does not support, or finds
 * malformed, mostly ends in a GlbError that says what was wrong. The free functions at the end
 * compare and check the triangles so gained.
 */
#include "support/glb_reader.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace morwenth::testkit {

namespace {

// A recursive-descent parser: value calls itself for the items of arrays and objects, and p_ only
// moves forward. It holds a view, so the text must outlive the parser.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}
  Json parseAll() {
    Json v = value();
    // Blanks after the value are allowed, since a JSON chunk is padded with spaces to a multiple
    // of four bytes; anything else there is an error.
    blanks();
    if (p_ != s_.size()) fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw GlbError("JSON at " + std::to_string(p_) + ": " + what);
  }
  void blanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  // Skips blanks first and consumes the character only when it matches, so callers can use it both
  // to test for a comma and, through expect, to demand a bracket.
  bool take(char c) {
    blanks();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected ") + c);
  }
  std::string string() {
    expect('"');
    std::string out;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      // The cast matters where char is signed: the bytes of a UTF-8 sequence would otherwise be
      // negative and be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("a control character in a string");
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (p_ >= s_.size()) fail("an escape at the end");
      c = s_[p_++];
      switch (c) {
        case '"':
        case '\\':
        case '/':
          out.push_back(c);
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          if (p_ + 4 > s_.size()) fail("a short \\u escape");
          const unsigned code = static_cast<unsigned>(std::stoul(std::string(s_.substr(p_, 4)), nullptr, 16));
          p_ += 4;
          if (code < 0x80) {
            out.push_back(static_cast<char>(code));
          } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
          } else {
            out.push_back(static_cast<char>(0xe0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
          }
          break;
        }
        default:
          fail("an unknown escape");
      }
    }
    if (p_ >= s_.size()) fail("a string without its end");
    ++p_;
    return out;
  }
  Json value() {
    blanks();
    if (p_ >= s_.size()) fail("a value expected");
    Json v;
    const char c = s_[p_];
    if (c == '{') {
      ++p_;
      v.kind = Json::Kind::object;
      // The empty object is settled here, because the loop below demands a key first. For the same
      // reason a comma right before the closing brace is an error.
      if (take('}')) return v;
      do {
        blanks();
        std::string key = string();
        expect(':');
        // The map could keep only one of the two values, so a repeated key is refused rather than
        // silently lost.
        if (v.members.count(key) > 0) fail("the key \"" + key + "\" twice");
        v.members[key] = value();
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++p_;
      v.kind = Json::Kind::array;
      if (take(']')) return v;
      do v.items.push_back(value());
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Json::Kind::string;
      v.text = string();
    } else if (s_.substr(p_, 4) == "true" || s_.substr(p_, 5) == "false") {
      v.kind = Json::Kind::boolean;
      v.boolean = s_[p_] == 't';
      p_ += v.boolean ? 4 : 5;
    } else if (s_.substr(p_, 4) == "null") {
      p_ += 4;
    } else {
      const std::size_t start = p_;
      while (p_ < s_.size() && std::strchr("+-0123456789.eE", s_[p_]) != nullptr) ++p_;
      if (p_ == start) fail("an unknown value");
      v.kind = Json::Kind::number;
      v.number = std::stod(std::string(s_.substr(start, p_ - start)));
    }
    return v;
  }
  std::string_view s_;
  std::size_t p_ = 0;
};

// Copied rather than cast, as the offset need not be aligned for a 32-bit read. The bytes are
// taken in the machine's own order, which fits the format's little-endian words on a little-endian
// machine.
std::uint32_t word(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw GlbError("the file ends inside a header");
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Matrix types are refused, so no caller has to deal with their column padding.
std::size_t componentCount(const std::string& type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4") return 4;
  throw GlbError("an accessor of type " + type);
}

// The codes are glTF's own: signed and unsigned bytes, signed and unsigned 16-bit numbers, then
// unsigned 32-bit numbers and floats.
std::size_t componentBytes(int componentType) {
  switch (componentType) {
    case 5120:
    case 5121:
      return 1;
    case 5122:
    case 5123:
      return 2;
    case 5125:
    case 5126:
      return 4;
    default:
      throw GlbError("an accessor component type " + std::to_string(componentType));
  }
}

}  // namespace

// Throws instead of giving a default, so a missing member ends the read with its name in the
// message. Optional members must be asked for with has first.
const Json& Json::operator[](const std::string& key) const {
  auto it = members.find(key);
  if (kind != Kind::object || it == members.end()) throw GlbError("no member \"" + key + "\"");
  return it->second;
}

// A negative index cast to size_t becomes a huge one and is refused here too.
const Json& Json::operator[](std::size_t index) const {
  if (kind != Kind::array || index >= items.size()) throw GlbError("no item " + std::to_string(index));
  return items[index];
}

Json parseJson(std::string_view text) { return JsonParser(text).parseAll(); }

// Written from the extension's text: each 16-bit x, y, z of an element is
// one of the three smallest components, scaled so that 1/sqrt(2) is the
// largest K-bit number, whose mask (2^(K-1) - 1) the fourth's high bits
// hold; its low two bits say which component is left out, the largest,
// rebuilt as the square root of what the others leave. The four come out
// as normalized 16-bit numbers, the left-out one at its place, the rest
// after it in turn.
void decodeQuaternions(std::string& bytes, std::size_t stride) {
  if (stride != 8) throw GlbError("a QUATERNION filter over elements of " + std::to_string(stride) + " bytes");
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    std::int16_t c[4];
    std::memcpy(c, bytes.data() + at, 8);
    // Setting the two low bits gives back the mask they replaced. With 12 bits the mask is 2047
    // and the range 2047 × sqrt(2), about 2895, so a stored 2047 comes out as 0.7071.
    const double range = (c[3] | 3) * std::sqrt(2.0);
    const double x = c[0] / range, y = c[1] / range, z = c[2] / range;
    // Rounding can push the sum of squares just past 1; without the floor at zero the root would
    // be NaN.
    const double w = std::sqrt(std::max(0.0, 1 - x * x - y * y - z * z));
    const int largest = c[3] & 3;
    std::int16_t out[4];
    const double values[4] = {w, x, y, z};
    // With 2 as the left-out place, w goes to slot 2, x to 3, y to 0 and z to 1.
    for (int k = 0; k < 4; ++k) out[(largest + k) & 3] = static_cast<std::int16_t>(std::lround(values[k] * 32767));
    std::memcpy(bytes.data() + at, out, 8);
  }
}

// Each 32-bit number a signed 24-bit mantissa (its low bits) times 2 to the
// signed 8-bit exponent of its high byte, as a float.
void decodeExponents(std::string& bytes, std::size_t stride) {
  if (stride % 4 != 0) throw GlbError("an EXPONENTIAL filter over elements of " + std::to_string(stride) + " bytes");
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    // Bit 23 is the mantissa's sign, so 0xffffff stands for -1. As a whole word, 0xff000003 has
    // mantissa 3 and exponent -1 and decodes to 1.5.
    const std::int32_t mantissa = (v & 0x800000u) != 0 ? static_cast<std::int32_t>(v & 0xffffffu) - (1 << 24)
                                                       : static_cast<std::int32_t>(v & 0xffffffu);
    const int exponent = static_cast<std::int8_t>(static_cast<std::uint8_t>(v >> 24));
    const auto f = static_cast<float>(std::ldexp(static_cast<double>(mantissa), exponent));
    std::memcpy(bytes.data() + at, &f, 4);
  }
}

// The file header takes 12 bytes and the JSON chunk's own header 8, which puts the text at byte
// 20. The lengths are checked before any slice is taken, so a truncated file throws instead of
// giving a short chunk.
GlbFile readGlb(std::string_view bytes) {
  if (word(bytes, 0) != 0x46546C67) throw GlbError("not a .glb (magic)");
  if (word(bytes, 4) != 2) throw GlbError("not version 2");
  if (word(bytes, 8) != bytes.size()) throw GlbError("the header's length is not the file's");
  const std::uint32_t jsonLength = word(bytes, 12);
  if (word(bytes, 16) != 0x4E4F534A) throw GlbError("the first chunk is not JSON");
  if (jsonLength % 4 != 0 || 20 + std::size_t{jsonLength} > bytes.size())
    throw GlbError("a JSON chunk of a wrong length");
  GlbFile file;
  file.jsonText = std::string(bytes.substr(20, jsonLength));
  file.json = parseJson(file.jsonText);
  std::size_t at = 20 + jsonLength;
  // The binary chunk may be absent, which leaves bin empty. When present it must reach exactly to
  // the end of the file, so nothing can follow it.
  if (at < bytes.size()) {
    const std::uint32_t binLength = word(bytes, at);
    if (word(bytes, at + 4) != 0x004E4942) throw GlbError("the second chunk is not BIN");
    if (binLength % 4 != 0 || at + 8 + binLength != bytes.size()) throw GlbError("a BIN chunk of a wrong length");
    file.bin = std::string(bytes.substr(at + 8, binLength));
  }
  return file;
}

// Gives the bytes as an accessor addresses them, whether the view is stored plainly or compressed,
// so callers need not know which it was.
std::string GlbFile::viewBytes(int index) const {
  const Json& view = json["bufferViews"][static_cast<std::size_t>(index)];
  const bool packed = view.has("extensions") && view["extensions"].has("EXT_meshopt_compression");
  // For a compressed view the extension's own offset and length say where the packed bytes lie,
  // while the outer view describes the layout after unpacking.
  const Json& where = packed ? view["extensions"]["EXT_meshopt_compression"] : view;
  if (where["buffer"].asInt() != 0) throw GlbError("a view of a buffer other than the binary chunk");
  const auto offset = static_cast<std::size_t>(where.has("byteOffset") ? where["byteOffset"].number : 0);
  const auto length = static_cast<std::size_t>(where["byteLength"].number);
  if (offset + length > bin.size()) throw GlbError("a view past the binary chunk");
  if (!packed) return bin.substr(offset, length);
  // Unpacked with meshoptimizer's decoders, as a reader with the extension does.
  const auto count = static_cast<std::size_t>(where["count"].number);
  const auto stride = static_cast<std::size_t>(where["byteStride"].number);
  const std::string& mode = where["mode"].text;
  // Sized beforehand, because the decoders write count × stride bytes into it and do not grow it.
  std::string out(count * stride, '\0');
  const auto* from = reinterpret_cast<const unsigned char*>(bin.data() + offset);
  int failed = 0;
  if (mode == "ATTRIBUTES")
    failed = meshopt_decodeVertexBuffer(out.data(), count, stride, from, length);
  else if (mode == "TRIANGLES")
    failed = meshopt_decodeIndexBuffer(out.data(), count, stride, from, length);
  else
    throw GlbError("a meshopt mode " + mode);
  if (failed != 0) throw GlbError("a meshopt view that does not decode");
  // Filters work on the decoded elements in place and keep their size, so they must come after the
  // decoding. A view without one is left as decoded.
  const std::string filter = where.has("filter") ? where["filter"].text : "NONE";
  if (filter == "OCTAHEDRAL")
    meshopt_decodeFilterOct(out.data(), count, stride);
  else if (filter == "QUATERNION")
    decodeQuaternions(out, stride);
  else if (filter == "EXPONENTIAL")
    decodeExponents(out, stride);
  else if (filter != "NONE")
    throw GlbError("a meshopt filter " + filter);
  // The outer length must equal the unpacked one, since accessors are laid out against it.
  if (static_cast<double>(out.size()) != view["byteLength"].number) throw GlbError("a meshopt view of a wrong length");
  return out;
}

// The numbers come as one flat list, element after element: two VEC3 elements give six doubles,
// with the second element's y at index 4.
std::vector<double> GlbFile::accessor(int index) const {
  const Json& a = json["accessors"][static_cast<std::size_t>(index)];
  const Json& view = json["bufferViews"][static_cast<std::size_t>(a["bufferView"].asInt())];
  const std::string data = viewBytes(a["bufferView"].asInt());
  const std::size_t components = componentCount(a["type"].text);
  const int type = a["componentType"].asInt();
  const std::size_t size = componentBytes(type);
  const std::size_t stride =
      view.has("byteStride") ? static_cast<std::size_t>(view["byteStride"].number) : components * size;
  const auto start = static_cast<std::size_t>(a.has("byteOffset") ? a["byteOffset"].number : 0);
  const auto count = static_cast<std::size_t>(a["count"].number);
  // The last element needs only its own bytes, not a full stride: three float VEC3 at a stride of
  // 16 need 2 × 16 + 12 = 44 bytes. With a count of zero, count - 1 would wrap around, hence the
  // first test.
  if (count > 0 && start + (count - 1) * stride + components * size > data.size())
    throw GlbError("an accessor past its view");
  const bool normalized = a.has("normalized") && a["normalized"].boolean;
  std::vector<double> out;
  out.reserve(count * components);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < components; ++c) {
      const char* p = data.data() + start + i * stride + c * size;
      if (type == 5126) {
        float f;
        std::memcpy(&f, p, 4);
        out.push_back(f);
      } else if (type == 5125) {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        out.push_back(u);
      } else if (type == 5122) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        // The lowest 16-bit value, -32768, would give slightly less than -1; the clamp makes it
        // exactly -1, as glTF defines it. Signed bytes are treated alike below.
        out.push_back(normalized ? std::max(v / 32767.0, -1.0) : v);
      } else if (type == 5123) {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        out.push_back(normalized ? u / 65535.0 : u);
      } else if (type == 5120) {
        const auto b = static_cast<signed char>(*p);
        out.push_back(normalized ? std::max(b / 127.0, -1.0) : b);
      } else {
        // Only unsigned bytes are left here, as componentBytes has thrown on any unknown type.
        const auto u = static_cast<unsigned char>(*p);
        out.push_back(normalized ? u / 255.0 : u);
      }
    }
  }
  return out;
}

namespace {

// Follows the corner order by the right-hand rule: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
Vec3 flatNormal(const std::array<Vec3, 3>& p) {
  const Vec3 a{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const Vec3 b{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const Vec3 n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return {n[0] / l, n[1] / l, n[2] / l};
}

// PNG stores its numbers with the high byte first, unlike the container around it, so word cannot
// be used here.
std::uint32_t bigWord(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw GlbError("an image that ends inside a chunk");
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (std::uint32_t{u[0]} << 24) | (std::uint32_t{u[1]} << 16) | (std::uint32_t{u[2]} << 8) | u[3];
}

}  // namespace

// Decodes just the kind of PNG a palette needs, one row of RGB pixels in uncompressed blocks,
// without an image library. Any other kind throws. The colours come back as stored, divided by
// 255, with no conversion to linear light.
std::vector<Vec3> GlbFile::paletteOf(int image) const {
  const Json& view =
      json["bufferViews"]
          [static_cast<std::size_t>(json["images"][static_cast<std::size_t>(image)]["bufferView"].asInt())];
  const auto offset = static_cast<std::size_t>(view.has("byteOffset") ? view["byteOffset"].number : 0);
  const auto length = static_cast<std::size_t>(view["byteLength"].number);
  if (offset + length > bin.size()) throw GlbError("an image past the binary chunk");
  const std::string_view png = std::string_view(bin).substr(offset, length);
  if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) throw GlbError("an image that is not a PNG");
  std::size_t width = 0;
  std::string data;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t size = bigWord(png, at);
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view body = png.substr(at + 8, size);
    if (type == "IHDR") {
      width = bigWord(body, 0);
      if (bigWord(body, 4) != 1 || body.substr(8, 5) != std::string_view("\x08\x02\x00\x00\x00", 5))
        throw GlbError("a palette image that is not one row of 8-bit RGB");
    } else if (type == "IDAT") {
      // The compressed stream may be split between chunks at any byte, so the pieces are joined
      // before any of it is read.
      data.append(body);
    }
    // A chunk is its body plus 12 bytes: length, type and checksum, four each.
    at += 12 + size;
  }
  // zlib header, then stored blocks only.
  std::string row;
  // Starts behind the two-byte zlib header. A stored block has a head byte, a two-byte length with
  // its low byte first, the complement of that length, and then the data, so the next block begins
  // 5 + n bytes on.
  for (std::size_t at = 2; at + 5 <= data.size();) {
    const unsigned char head = static_cast<unsigned char>(data[at]);
    // Bits 1 and 2 hold the block type, zero for stored; bit 0, tested below, marks the last
    // block.
    if ((head & 6) != 0) throw GlbError("a palette image that is compressed");
    const std::size_t n =
        static_cast<unsigned char>(data[at + 1]) | (std::size_t{static_cast<unsigned char>(data[at + 2])} << 8);
    row.append(data, at + 5, n);
    at += 5 + n;
    if ((head & 1) != 0) break;
  }
  // A row begins with its filter byte, 0 for none, and has three bytes a pixel: a palette of 16
  // colours needs 49 bytes.
  if (row.size() != 1 + 3 * width || row[0] != 0) throw GlbError("a palette image row of a wrong length or filter");
  std::vector<Vec3> out(width);
  for (std::size_t i = 0; i < width; ++i) {
    for (std::size_t k = 0; k < 3; ++k) out[i][k] = static_cast<unsigned char>(row[1 + 3 * i + k]) / 255.0;
  }
  return out;
}

std::vector<GlbTriangle> GlbFile::triangles(int mesh) const {
  std::vector<GlbTriangle> out;
  // The node that shows the mesh may scale and move it (a quantized file's
  // positions are steps): the positions as that node places them.
  Vec3 move{0, 0, 0}, scale{1, 1, 1};
  // The first node that shows the mesh decides; later ones are not looked at. A mesh without a
  // node keeps its stored positions.
  for (const Json& n : json["nodes"].items) {
    if (!n.has("mesh") || n["mesh"].asInt() != mesh) continue;
    // Only a scale and a move are applied below, so a turned mesh would come out wrong and is
    // refused instead.
    if (n.has("rotation")) throw GlbError("a mesh node that turns its mesh");
    for (std::size_t k = 0; k < 3; ++k) {
      if (n.has("translation")) move[k] = n["translation"][k].number;
      if (n.has("scale")) scale[k] = n["scale"][k].number;
    }
    break;
  }
  for (const Json& p : json["meshes"][static_cast<std::size_t>(mesh)]["primitives"].items) {
    if (p.has("mode") && p["mode"].asInt() != 4) throw GlbError("a primitive that is not triangles");
    const std::vector<double> pos = accessor(p["attributes"]["POSITION"].asInt());
    const bool hasNormals = p["attributes"].has("NORMAL");
    const std::vector<double> nor = hasNormals ? accessor(p["attributes"]["NORMAL"].asInt()) : std::vector<double>();
    // Quantized normals are unit only within their steps: made unit, as a
    // reader's shading does.
    const bool quantizedNormals =
        hasNormals &&
        json["accessors"][static_cast<std::size_t>(p["attributes"]["NORMAL"].asInt())]["componentType"].asInt() != 5126;
    // A texture drawn nearest, through a sampler that says so: the pixel a
    // corner's coordinates fall in.
    std::vector<Vec3> palette;
    std::vector<double> uv;
    if (p.has("material") &&
        json["materials"][static_cast<std::size_t>(p["material"].asInt())]["pbrMetallicRoughness"].has(
            "baseColorTexture")) {
      const Json& texture =
          json["textures"][static_cast<std::size_t>(json["materials"][static_cast<std::size_t>(p["material"].asInt())]
                                                        ["pbrMetallicRoughness"]["baseColorTexture"]["index"]
                                                            .asInt())];
      const Json& sampler = json["samplers"][static_cast<std::size_t>(texture["sampler"].asInt())];
      // Any blending between neighbouring pixels would show colours that are not in the palette,
      // and the texel looked up below would not be what a reader draws.
      if (sampler["magFilter"].asInt() != 9728 || sampler["minFilter"].asInt() != 9728)
        throw GlbError("a palette not sampled nearest");
      palette = paletteOf(texture["source"].asInt());
      const Json& a = json["accessors"][static_cast<std::size_t>(p["attributes"]["TEXCOORD_0"].asInt())];
      if (!a.has("normalized") || !a["normalized"].boolean)
        throw GlbError("palette coordinates that are not normalized");
      uv = accessor(p["attributes"]["TEXCOORD_0"].asInt());
    }
    std::vector<std::size_t> order;
    if (p.has("indices")) {
      for (double i : accessor(p["indices"].asInt())) order.push_back(static_cast<std::size_t>(i));
    } else {
      // Without indices the vertices are used in order, each three in a row making a triangle.
      for (std::size_t i = 0; i < pos.size() / 3; ++i) order.push_back(i);
    }
    if (order.size() % 3 != 0) throw GlbError("a triangle list whose length is not a multiple of 3");
    for (std::size_t t = 0; t < order.size(); t += 3) {
      GlbTriangle tri;
      tri.material = p.has("material") ? p["material"].asInt() : -1;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t v = order[t + k];
        if (3 * v + 2 >= pos.size()) throw GlbError("an index past the vertices");
        // The scale comes before the move, as in a glTF node: a stored 100 with scale 0.01 and
        // translation 2 lands at 3.
        for (std::size_t c = 0; c < 3; ++c) tri.position[k][c] = move[c] + scale[c] * pos[3 * v + c];
        if (hasNormals) {
          tri.normal[k] = {nor[3 * v], nor[3 * v + 1], nor[3 * v + 2]};
          const double l = std::sqrt(tri.normal[k][0] * tri.normal[k][0] + tri.normal[k][1] * tri.normal[k][1] +
                                     tri.normal[k][2] * tri.normal[k][2]);
          // Normals stored as floats are left at their own length.
          if (quantizedNormals) {
            for (double& c : tri.normal[k]) c /= l;
          }
        }
        if (!palette.empty()) {
          // With 16 colours, u = 0.53125 gives 8.5 and so pixel 8.
          const double pixel = std::floor(uv[2 * v] * static_cast<double>(palette.size()));
          // Written as negated ranges so that a NaN fails as well, before the value is cast to an
          // index. A u of exactly 1 would be one past the last pixel and is refused.
          if (!(pixel >= 0 && pixel < static_cast<double>(palette.size())) || !(uv[2 * v + 1] > 0 && uv[2 * v + 1] < 1))
            throw GlbError("texture coordinates off the palette");
          tri.textured = true;
          tri.texel[k] = palette[static_cast<std::size_t>(pixel)];
        }
      }
      // A mesh without normals is shaded flat, so all three corners get the triangle's own.
      if (!hasNormals) tri.normal.fill(flatNormal(tri.position));
      out.push_back(tri);
    }
  }
  return out;
}

// Returns the first node of that name, as a reference into this file's JSON, so the GlbFile must
// outlive it.
const Json& GlbFile::node(std::string_view name) const {
  for (const Json& n : json["nodes"].items) {
    if (n.has("name") && n["name"].text == name) return n;
  }
  throw GlbError("no node named \"" + std::string(name) + "\"");
}

// The three lists run in parallel, one entry per instance, and all must be present, as a missing
// attribute throws. Each rotation keeps the order x, y, z, w that rotate expects.
std::vector<GlbInstance> GlbFile::instances(const Json& node) const {
  const Json& attributes = node["extensions"]["EXT_mesh_gpu_instancing"]["attributes"];
  const std::vector<double> t = accessor(attributes["TRANSLATION"].asInt());
  const std::vector<double> r = accessor(attributes["ROTATION"].asInt());
  const std::vector<double> s = accessor(attributes["SCALE"].asInt());
  std::vector<GlbInstance> out(t.size() / 3);
  if (r.size() != 4 * out.size() || s.size() != 3 * out.size()) throw GlbError("instance lists of unequal counts");
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].translation = {t[3 * i], t[3 * i + 1], t[3 * i + 2]};
    out[i].rotation = {r[4 * i], r[4 * i + 1], r[4 * i + 2], r[4 * i + 3]};
    out[i].scale = {s[3 * i], s[3 * i + 1], s[3 * i + 2]};
  }
  return out;
}

std::array<double, 4> GlbFile::baseColour(int material) const {
  const Json& f = json["materials"][static_cast<std::size_t>(material)]["pbrMetallicRoughness"]["baseColorFactor"];
  return {f[0].number, f[1].number, f[2].number, f[3].number};
}

// Counts the vertices that an indexed mesh could have shared: a vertex equal in every attribute to
// an earlier one. Three identical vertices count as two repeats. The comparison is exact, so the
// slightest difference makes a vertex distinct.
std::size_t repeatedVertices(const GlbFile& file, const Json& primitive) {
  std::vector<std::vector<double>> lists;
  for (const auto& [name, accessor] : primitive["attributes"].members) lists.push_back(file.accessor(accessor.asInt()));
  const auto count = static_cast<std::size_t>(
      file.json["accessors"][static_cast<std::size_t>(primitive["attributes"]["POSITION"].asInt())]["count"].number);
  std::set<std::vector<double>> seen;
  std::size_t repeated = 0;
  for (std::size_t v = 0; v < count; ++v) {
    std::vector<double> key;
    for (const std::vector<double>& l : lists) {
      // The numbers per vertex follow from the list's length: 3 for positions, 2 for texture
      // coordinates.
      const std::size_t width = l.size() / count;
      key.insert(key.end(), l.begin() + static_cast<std::ptrdiff_t>(v * width),
                 l.begin() + static_cast<std::ptrdiff_t>((v + 1) * width));
    }
    if (!seen.insert(key).second) ++repeated;
  }
  return repeated;
}

// Compares the side each triangle faces by its corner order with the sum of its three corner
// normals. Only the sign of their product counts, so neither vector is made unit.
std::size_t trianglesTurnedAgainstNormals(const std::vector<GlbTriangle>& triangles, double flat) {
  std::size_t against = 0;
  for (const GlbTriangle& t : triangles) {
    Vec3 edge[3];
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::size_t i = 0; i < 3; ++i) edge[k][i] = t.position[(k + 1) % 3][i] - t.position[k][i];
    }
    const Vec3& e1 = edge[0];
    const Vec3 e2{-edge[2][0], -edge[2][1], -edge[2][2]};
    const Vec3 turn{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const Vec3 n{t.normal[0][0] + t.normal[1][0] + t.normal[2][0], t.normal[0][1] + t.normal[1][1] + t.normal[2][1],
                 t.normal[0][2] + t.normal[1][2] + t.normal[2][2]};
    if (turn[0] * n[0] + turn[1] * n[1] + turn[2] * n[2] > 0) continue;
    // Twice the area over the longest edge: the height.
    double longest = 0;
    for (const Vec3& e : edge) longest = std::max(longest, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
    const double twiceArea = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
    // Thin slivers may be turned by rounding alone and are excused up to a height of flat. With
    // flat 0.05, a longest edge of 2 and a height of 0.01, 0.02 is at most 0.1 and the triangle is
    // passed over. A flat of 0 excuses none.
    if (flat > 0 && twiceArea <= flat * longest) continue;
    ++against;
  }
  return against;
}

namespace {

double centreX(const GlbTriangle& t) { return (t.position[0][0] + t.position[1][0] + t.position[2][0]) / 3; }

bool within(const Vec3& p, const Vec3& q, double tolerance) {
  return std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
         std::fabs(p[2] - q[2]) <= tolerance;
}

// Tries the three starting corners, since a writer may begin a triangle at any of them, but keeps
// the direction of the turn. Positions and normals have their own tolerances; material and texel
// must be equal.
bool sameTriangle(const GlbTriangle& a, const GlbTriangle& b, double corner, double normal) {
  if (a.material != b.material || a.textured != b.textured) return false;
  for (std::size_t turn = 0; turn < 3; ++turn) {
    bool same = true;
    for (std::size_t k = 0; k < 3 && same; ++k) {
      const std::size_t j = (k + turn) % 3;
      same = within(a.position[k], b.position[j], corner) && within(a.normal[k], b.normal[j], normal) &&
             a.texel[k] == b.texel[j];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace

std::size_t unmatchedTriangles(const std::vector<GlbTriangle>& a, const std::vector<GlbTriangle>& b, double corner,
                               double normal) {
  if (a.size() != b.size()) return a.size();
  // b by the x of its centre, so each of a's looks only where it can be.
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t i = 0; i < b.size(); ++i) order.emplace_back(centreX(b[i]), i);
  std::sort(order.begin(), order.end());
  // Each triangle of b can answer for only one of a's, so a triangle that a holds twice must be in
  // b twice.
  std::vector<bool> taken(b.size(), false);
  std::size_t unmatched = 0;
  for (const GlbTriangle& t : a) {
    const double x = centreX(t);
    // When no corner is off by more than the tolerance, neither is the mean of their x, so a match
    // can only lie between x - corner and x + corner. Index 0 in the key makes the search begin at
    // the first entry with that x.
    auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(x - corner, std::size_t{0}));
    bool found = false;
    for (; it != order.end() && it->first <= x + corner; ++it) {
      if (taken[it->second] || !sameTriangle(t, b[it->second], corner, normal)) continue;
      taken[it->second] = true;
      found = true;
      break;
    }
    if (!found) ++unmatched;
  }
  return unmatched;
}

// Takes a unit quaternion as x, y, z, w. A quarter turn about z, (0, 0, 0.7071, 0.7071), sends (1,
// 0, 0) to (0, 1, 0): u is (0, 0.7071, 0) and uu is (-0.5, 0, 0).
Vec3 rotate(const std::array<double, 4>& q, const Vec3& v) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  // v + 2w (q x v) + 2 q x (q x v)
  const Vec3 u{y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]};
  const Vec3 uu{y * u[2] - z * u[1], z * u[0] - x * u[2], x * u[1] - y * u[0]};
  return {v[0] + 2 * (w * u[0] + uu[0]), v[1] + 2 * (w * u[1] + uu[1]), v[2] + 2 * (w * u[2] + uu[2])};
}

}  // namespace morwenth::testkit
