/*
 * Has Blender draw a glTF file in the background through a Python script, then reads the outline
 * from the picture it leaves. Without a usable Blender the result comes back as it was
 * constructed.
 */
#include "support/blender_render.h"

#include <string>
#include <vector>

#include "support/client_command.h"

namespace morwenth::testkit {

namespace {

std::filesystem::path renderScript() {
  return std::filesystem::path(MORWENTH_SOURCE_DIR) / "tests" / "gltf_clients" / "blender_render.py";
}

BlenderRender render(const std::filesystem::path& glb, const std::filesystem::path& target, int width, int height,
                     const char* mode) {
  BlenderRender result;
  const std::string blender = findBlender();
  if (blender.empty()) return result;
  // A picture left by an earlier run would pass the existence check below and hide a failed
  // render.
  std::filesystem::remove(target);
  // Blender leaves what follows "--" to the script; an exception in the script makes it exit with
  // 3.
  const CommandResult run =
      runCommand({blender, "-b", "--factory-startup", "--python-exit-code", "3", "--python", renderScript().string(),
                  "--", glb.string(), target.string(), std::to_string(width), std::to_string(height), mode},
                 glb.parent_path());
  result.status = run.timedOut ? -1 : run.status;
  result.output = run.output;
  // Keeps the line from "imported: " up to its newline, or to the end of the output if none
  // follows.
  const std::size_t at = run.output.find("imported: ");
  if (at != std::string::npos) result.imported = run.output.substr(at, run.output.find('\n', at) - at);
  // Blender reports a failed write or a script error and still ends with 0
  // in some versions: the picture itself is the proof.
  if (result.status == 0 && !std::filesystem::exists(target)) result.status = 1;
  return result;
}

}  // namespace

std::string findBlender() {
  // The glTF importer cannot start without Debian's numpy.
  if (!std::filesystem::exists("/usr/lib/python3/dist-packages/numpy")) return {};
  return firstExecutable({"/usr/bin/blender", "/usr/local/bin/blender"});
}

BlenderRender blenderOutline(const std::filesystem::path& glb, int width, int height) {
  // For "a/tree.glb" the picture is "a/tree.blender.tga", beside the model.
  const std::filesystem::path picture = glb.parent_path() / (glb.stem().string() + ".blender.tga");
  BlenderRender result = render(glb, picture, width, height, "mask");
  if (result.status == 0) result.outline = readTgaOutline(picture);
  return result;
}

}  // namespace morwenth::testkit
