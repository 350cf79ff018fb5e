// The demo: an administrator's session with the RAID library on simulated
// machines. Steps: the controllers found; a RAID 5 created, built, renamed,
// migrated to RAID 6 and deleted; the lab machine's configuration saved and
// played back onto a fresh lab machine; the live configuration of a
// two-controller server as tables, its full XML in a file.
// The files of the run go to the folder given as the first argument (a new
// folder under TMPDIR or /tmp without one).

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "demo/ArrayRoad.h"
#include "demo/ControllersFound.h"
#include "demo/DemoSession.h"
#include "demo/LiveConfiguration.h"
#include "demo/PlaybackStep.h"
#include "demo/TemporaryFolder.h"
#include "sim/scenarios/SimDemoScenario.h"

using namespace qel;

namespace {

std::string outputFolder(int argc, char** argv) {
  if (argc > 1) return argv[1];
  const std::string folder = demo::makeTemporaryFolder("storage_demo", "files");
  if (folder.empty()) std::exit(1);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string files = outputFolder(argc, argv);
  std::printf("Storage management demo on simulated machines (no real controller is touched):\n");
  std::printf("  lab machine        two controllers: kes0 with four empty drives to build arrays on, and kes1\n");
  std::printf("  fresh lab machine  the lab machine's two controllers as they come, their drives empty\n");
  std::printf("  server             two fully populated controllers (drives, enclosures, logical drives)\n");
  std::printf("Files of this run: %s\n", files.c_str());

  const std::string saved = files + "/lab-config.xml";
  // Each step runs; the program ends with 1 when any of them failed.
  bool found = false, road = false, wasSaved = false, played = false, live = false;
  demo::onMachine("lab", rezsim::SimScenario::arrayDrives(), [&] {
    demo::heading(1, "Controllers found on the lab machine");
    found = showControllersFound();
    demo::heading(2, "A RAID 5 on kes0: created, built, renamed, migrated, deleted");
    road = showArrayRoad();
    demo::heading(3, "The lab machine's configuration played back onto a fresh lab machine");
    wasSaved = demo::showLabSaved(saved);
  });
  if (wasSaved) played = demo::showPlaybackOntoFreshLab(saved, files + "/playback.log");
  demo::onMachine("server", rezsim::simTwoRichControllers(), [&] {
    demo::heading(4, "The server's live configuration");
    live = demo::showLiveConfiguration(files + "/server-config.xml");
  });
  const bool steps[] = {found, road, played, live};
  for (size_t i = 0; i < 4; ++i) {
    if (!steps[i]) std::printf("storage_demo: step %zu failed\n", i + 1);
  }
  return found && road && played && live ? 0 : 1;
}
