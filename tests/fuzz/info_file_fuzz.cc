// The viewer's info.txt as every road reads it: the kind on line 1, the three
// echoes of the common reading and the ViVid view.

#include "front/start_up.h"
#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"
#include "viewer/viewer_info.h"
#include "vivid/vivid_view.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(info_file) {
  fuzz::FuzzRun f;
  f.dir.write("info.txt", fuzz::textOf(data, size));
  fuzz::endsCleanly([&] {
    TextReader info = openInput(f.run, "info.txt");
    (void)dataKindOf(info.readLine());
  });
  for (InfoEcho echo : {InfoEcho::standard, InfoEcho::lsystemPov}) {
    fuzz::endsCleanly([&] { (void)readViewerInfo(f.run, echo); });
  }
  fuzz::endsCleanly([&] { (void)readVividView(f.run); });
  return 0;
}
