#include "run/input_guard.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ChildLimits;
using testkit::ChildResult;
using testkit::ScratchDir;

TEST(PlainName, OnlyAPlainNameOfTheDirectoryPasses) {
  struct Case {
    const char* name;
    const char* why;
  } cases[] = {
      {"hills.ray", ""},
      {"a b.raw", ""},
      {"x..y", ""},
      {"\xc3\xa9t\xc3\xa9.ray", ""},  // UTF-8 is a name like any other
      {"", "it is empty"},
      {".", "it names a directory"},
      {"..", "it names a directory"},
      {"/dev/zero", "it holds a \"/\""},
      {"../abc", "it holds a \"/\""},
      {"sub/", "it holds a \"/\""},
      {".hidden", "it starts with \".\""},
      {"a\tb", "it holds a control character"},
      {"a\x1b[2K", "it holds a control character"},
      {"a\x7f", "it holds a control character"},
  };
  for (const Case& c : cases) EXPECT_EQ(whyNotPlainName(c.name), c.why) << c.name;
}

// A unix socket at `path`, left behind once its descriptor is closed.
void makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.string().size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// What a test puts in place of an input: the cause line the run must end
// with ("" for what it reads as the file itself).
struct Obstacle {
  const char* what;
  std::function<void(const ScratchDir& dir, const fs::path& at, const fs::path& outside)> put;
  const char* cause;  // after "NAME: "
};

const char kNoFile[] = ", not a file; MorWenth reads only regular files";

std::vector<Obstacle> obstacles() {
  return {
      {"a FIFO",
       [](const ScratchDir&, const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       "a FIFO"},
      {"a directory", [](const ScratchDir&, const fs::path& at, const fs::path&) { fs::create_directory(at); },
       "a directory"},
      {"a socket", [](const ScratchDir&, const fs::path& at, const fs::path&) { makeSocket(at); }, "a socket"},
      {"a device",
       [](const ScratchDir&, const fs::path& at, const fs::path&) {
         // The device of /dev/zero, made in the directory (root only).
         if (::mknod(at.c_str(), S_IFCHR | 0644, ::makedev(1, 5)) != 0) fs::create_symlink("/dev/zero", at);
       },
       nullptr},  // a character device, or a link into /dev where no device can be made
      {"a link out of the directory",
       [](const ScratchDir&, const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); },
       "a symbolic link to a file outside this directory; MorWenth follows links only to files inside it (copy the "
       "file in instead)"},
      {"a link into /proc",
       [](const ScratchDir&, const fs::path& at, const fs::path&) { fs::create_symlink("/proc/self/environ", at); },
       "leads into /proc, which MorWenth never reads"},
      {"a link into /dev",
       [](const ScratchDir&, const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); },
       "leads into /dev, which MorWenth never reads"},
      {"a link to the file inside the directory",
       [](const ScratchDir&, const fs::path& at, const fs::path&) {
         fs::create_symlink(fs::path("kept") / at.filename(), at);
       },
       ""},
  };
}

// Each name of the directory with a hash of what it holds (0 for anything
// but a regular file), to tell that a run changed nothing.
std::map<std::string, std::size_t> contents(const ScratchDir& dir) {
  std::map<std::string, std::size_t> seen;
  for (const std::string& name : dir.names()) {
    const bool file = fs::is_regular_file(fs::symlink_status(dir.path() / name));
    seen[name] = file ? std::hash<std::string>{}(dir.read(name)) : 0;
  }
  return seen;
}

// Every input a road reads, taken from a copy of an example.
struct Input {
  const char* name;
  const char* example;
  std::vector<std::string> words;
};

const Input kInputs[] = {
    {"info.txt", "surface-raw", {"vivid"}},
    {"hills.raw", "surface-raw", {"vivid"}},
    {"hills.map", "surface-raw", {"hills.map", "vivid"}},
    {"output.inc", "lsystem-vivid", {"vivid"}},
    {"output3.inc", "lsystem-pov-blobs", {"2"}},
    {"output0.inc", "lsystem-pov-blobs", {"gltf"}},
    {"output.pov", "lsystem-pov-object", {"2"}},
    {"morwenth.cfg", "tree", {"2"}},
};

// Each input in turn made something that is not the directory's own regular
// file: the run ends at once with the cause line, every name as it was, and
// reads none of it (the outside file's secret is in no output). A link to
// the file inside the directory is read as the file.
TEST(InputGuard, WhatIsNoRegularFileOfTheDirectoryIsNeverRead) {
  for (const Input& input : kInputs) {
    for (const Obstacle& obstacle : obstacles()) {
      SCOPED_TRACE(std::string(input.name) + " as " + obstacle.what);
      ScratchDir outside;
      outside.write("secret", "S3CR3T\r\n");
      ScratchDir dir;
      testkit::copyExample(dir, input.example);
      if (std::string(input.name) == "morwenth.cfg") dir.write("morwenth.cfg", "pictures/\r\n");
      // The file itself is kept below the directory, out of the way.
      const fs::path at = dir.path() / input.name;
      fs::create_directory(dir.path() / "kept");
      fs::rename(at, dir.path() / "kept" / input.name);
      obstacle.put(dir, at, outside.path() / "secret");
      const std::map<std::string, std::size_t> before = contents(dir);
      ChildLimits limits;
      limits.deadlineSeconds = 30;
      const ChildResult result = testkit::runBinaryIn(dir.path(), input.words, limits);
      ASSERT_NE(result.status, -SIGALRM) << "the run hung";
      if (obstacle.cause != nullptr && *obstacle.cause == '\0') {
        EXPECT_EQ(result.status, 0) << result.err;
        continue;
      }
      std::string cause = obstacle.cause != nullptr ? obstacle.cause : "";
      if (obstacle.cause == nullptr) {
        cause = fs::is_symlink(at) ? "leads into /dev, which MorWenth never reads" : "a character device";
      }
      if (!cause.starts_with("a symbolic") && !cause.starts_with("leads")) cause += kNoFile;
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find(std::string(input.name) + ": " + cause + "\n"), std::string::npos) << result.err;
      EXPECT_EQ(result.out.find("Done!"), std::string::npos);
      EXPECT_EQ(contents(dir), before);
      EXPECT_EQ(result.out.find("S3CR3T"), std::string::npos);
    }
  }
}

// A path the user types may lead anywhere through links, but never into
// /proc or /dev.
TEST(InputGuard, ATypedPathMayLeadOutButNotIntoTheKernelsFiles) {
  ScratchDir maps;
  testkit::copyExample(maps, "surface-raw");
  struct Case {
    const char* typed;  // a link below the directory, typed with its folder
    fs::path to;
    const char* cause;  // "": read as the file it leads to
  } cases[] = {
      {"sub/linked.map", maps.path() / "hills.map", ""},
      {"sub/environ.map", "/proc/self/environ", "environ.map: leads into /proc, which MorWenth never reads"},
      {"sub/zero.map", "/dev/zero", "zero.map: leads into /dev, which MorWenth never reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScratchDir dir;
    testkit::copyExample(dir, "surface-raw");
    fs::remove(dir.path() / "hills.map");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink(c.to, dir.path() / c.typed);
    const std::vector<std::string> before = dir.names();
    ChildLimits limits;
    limits.deadlineSeconds = 30;
    ChildResult result = testkit::runBinaryIn(dir.path(), {"-crc", c.typed, "vivid"}, limits);
    ASSERT_NE(result.status, -SIGALRM) << "the run hung";
    if (*c.cause == '\0') {
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(std::string(c.cause) + "\n"), std::string::npos) << result.err;
    EXPECT_EQ(dir.names(), before);
  }
}

// The object name of info.txt names the data file and the outputs: one that
// would reach outside the directory ends the run before the data is read
// (a device there would never end) or any output is made.
TEST(InputGuard, AnObjectNameReachingOutIsRefusedBeforeAnythingIsRead) {
  for (const char* name : {"/dev/zero", "../abc", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    dir.write("morwenth.cfg", "pictures/\r\n");
    std::string info = dir.read("info.txt");
    const std::size_t at = info.find("Object name  : tree.ray)") + 15;
    ASSERT_NE(at, std::string::npos + 15);
    info.replace(at, 8, name);
    dir.write("info.txt", info);
    const std::vector<std::string> before = dir.names();
    ChildLimits limits;
    limits.deadlineSeconds = 30;
    for (const char* target : {"2", "vivid"}) {
      ChildResult result = testkit::runBinaryIn(dir.path(), {target}, limits);
      ASSERT_NE(result.status, -SIGALRM) << "the run hung";
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find("info.txt line 17: the object name \"" + std::string(name) +
                                "\" is no plain file name (it holds a \"/\")\n"),
                std::string::npos)
          << result.err;
      EXPECT_EQ(result.err.find("root:"), std::string::npos);
      EXPECT_EQ(dir.names(), before);
    }
  }
}

}  // namespace
}  // namespace morwenth
