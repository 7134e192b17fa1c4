// The table of a part holds only the words its geometry keeps, and its
// slots only a few bits of each hash: a vertex is still found again exactly
// when all its bits match, through every growth of the table.

#include "glb/vertex_weld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace morwenth {
namespace {

std::string bitsOf(const WeldVertex& v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

// Vertices as a geometry of the form holds them (zero where it has none),
// a few of them apart only by a sign or the last bit of one number.
std::vector<WeldVertex> poolFor(bool normals, bool palette, std::size_t count) {
  std::mt19937 random(7);
  std::vector<WeldVertex> pool;
  for (std::size_t i = 0; i < count; ++i) {
    WeldVertex v{};
    for (float& p : v.position) p = static_cast<float>(random() % 64) * 0.25f;
    if (normals)
      for (float& n : v.normal) n = static_cast<float>(random() % 3) - 1.0f;
    if (palette) v.entry = random() % 4;
    if (i % 97 == 0) v.position[0] = -0.0f;
    if (i % 89 == 0) {
      std::uint32_t w;
      std::memcpy(&w, &v.position[1], 4);
      w ^= 1;
      std::memcpy(&v.position[1], &w, 4);
    }
    pool.push_back(v);
  }
  return pool;
}

TEST(VertexWeld, EachFormFindsAVertexAgainExactlyWhenItsBitsMatch) {
  const struct { bool normals, palette; } forms[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& form : forms) {
    SCOPED_TRACE(std::to_string(form.normals) + std::to_string(form.palette));
    const std::vector<WeldVertex> pool = poolFor(form.normals, form.palette, 6000);
    VertexWeld table;
    table.holds(form.normals, form.palette);
    for (int part = 0; part < 2; ++part) {
      std::map<std::string, std::uint32_t> firstNumbers;
      std::mt19937 pick(11 + part);
      // Past several doublings of the slots, then again in a part reusing
      // them; midway the slots made at once for more vertices than come.
      for (int i = 0; i < 40000; ++i) {
        if (i == 3000) table.expect(100000);
        const WeldVertex& v = pool[pick() % pool.size()];
        bool added = false;
        const std::uint32_t number = table.find(v, weldHash(v), added);
        const auto [at, isNew] = firstNumbers.emplace(bitsOf(v), static_cast<std::uint32_t>(firstNumbers.size()));
        ASSERT_EQ(added, isNew) << i;
        ASSERT_EQ(number, at->second) << i;
      }
      ASSERT_EQ(table.size(), firstNumbers.size());
      for (const auto& [bits, number] : firstNumbers) EXPECT_EQ(bitsOf(table.vertex(number)), bits);
      table.clear();
      EXPECT_EQ(table.size(), 0u);
    }
  }
}

}  // namespace
}  // namespace morwenth
