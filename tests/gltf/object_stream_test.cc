// The generator's objects put aside while their file is read once: every
// list comes back as it was put, tag and bytes, in the order put, whether
// the buffer holds all of them or spills them one by one.

#include "gltf/object_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

struct PutList {
  StreamTag tag;
  std::vector<std::string> parts;
};

std::string joined(const PutList& list) {
  std::string bytes;
  for (const std::string& part : list.parts) bytes += part;
  return bytes;
}

TEST(ObjectStream, ListsComeBackInTheOrderPutWhateverTheBuffer) {
  // An empty list, a list in parts, a long one, NUL bytes, the same tag twice.
  const std::vector<PutList> lists = {
      {{0, 3}, {"abc"}},
      {{2, 270}, {}},
      {{1, 3}, {"de", "", "fgh"}},
      {{1, 3}, {std::string(5000, 'x')}},
      {{0, 0}, {std::string("a\0b", 3)}},
      {{2, 15}, {"last"}},
  };
  for (const std::size_t bufferBytes : {std::size_t{1}, std::size_t{20}, std::size_t{1} << 20}) {
    SCOPED_TRACE(bufferBytes);
    testkit::ScratchDir dir;
    ObjectStream stream(dir.path(), "tree.glb", bufferBytes);
    for (const PutList& list : lists) {
      if (list.parts.empty()) stream.put(list.tag, {});
      if (list.parts.size() == 1) stream.put(list.tag, {list.parts[0]});
      if (list.parts.size() == 3) stream.put(list.tag, {list.parts[0], list.parts[1], list.parts[2]});
    }
    // Read back onto what the reader holds already, as a worker's slot does.
    std::string bytes = "held";
    std::size_t at = bytes.size();
    StreamTag tag;
    for (const PutList& list : lists) {
      ASSERT_TRUE(stream.next(tag, bytes));
      EXPECT_EQ(tag.kind, list.tag.kind);
      EXPECT_EQ(tag.key, list.tag.key);
      EXPECT_EQ(bytes.substr(at), joined(list));
      at = bytes.size();
    }
    EXPECT_FALSE(stream.next(tag, bytes));
    EXPECT_EQ(bytes.substr(0, 4), "held");
    // Nothing of it is left in the directory.
    EXPECT_TRUE(dir.names().empty());
  }
}

TEST(ObjectStream, AStreamWithoutListsEndsAtOnce) {
  testkit::ScratchDir dir;
  ObjectStream stream(dir.path(), "tree.glb", 1);
  StreamTag tag;
  std::string bytes;
  EXPECT_FALSE(stream.next(tag, bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace morwenth
