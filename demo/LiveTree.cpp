// Two fully populated simulated controllers, read by the RAID library object:
// the live tree printed as configuration XML, then rebuilt, showing which
// controllers were opened again (none: the rebuild takes the open handles of
// the previous tree over).
#include "LiveTree.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimDemoScenario.h"

using namespace qel;

namespace {

// Ignores each record: the enumeration is run only for the node opens it causes.
unsigned int ignoreRecord(unsigned int, _tagREZ_ADAPTER_ENUM_INFO*, void*) { return 1; }

// Takes a snapshot of the open counts, indexed by controller. The counts are running totals, so a
// cost is the difference between two snapshots.
std::vector<unsigned> nodeOpens(rezsim::ControllerSimulator& simulator) {
  std::vector<unsigned> opens;
  for (int i = 0; i < simulator.controllerCount(); ++i) opens.push_back(simulator.openCounts(i).opens());
  return opens;
}

// Copies the handle values out so that they can be compared after the tree is rebuilt. The cast
// requires a library whose adapters are QelAdapter objects.
std::vector<void*> handlesOf(StorLib& lib) {
  std::vector<void*> handles;
  for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
    handles.push_back(static_cast<QelAdapter*>(lib.getAdapter(i))->getHandle());
  }
  return handles;
}

// Charges the rebuild only with opens beyond those of a bare enumeration. If a count goes from 3
// to 4 during the enumeration and to 5 during the rebuild, the extra is 5 - 4 - 1 = 0.
void rebuildAndCompare(rezsim::ControllerSimulator& simulator, QelLib& lib, char*& text) {
  // What an enumeration alone costs: it opens each node once to read it.
  std::vector<unsigned> before = nodeOpens(simulator);
  RezEnumAdaptersA(nullptr, "", nullptr, ignoreRecord);
  std::vector<unsigned> enumeration = nodeOpens(simulator);
  for (size_t i = 0; i < before.size(); ++i) enumeration[i] -= before[i];

  const std::vector<void*> previous = handlesOf(lib);
  // Taken anew, or the enumeration's own opens would count towards the rebuild.
  before = nodeOpens(simulator);
  Ret ret = lib.getSystemConfig(&text);
  const std::vector<unsigned> after = nodeOpens(simulator);
  const std::vector<void*> current = handlesOf(lib);
  std::printf("\nRebuilt the tree (result %d): %lu controller(s), %zu characters of XML\n", ret.getReturn(),
              lib.getNumAdapters(), text != nullptr ? std::string(text).size() : 0);
  // The handles come from the library and the counts from the simulator, so both lengths bound the
  // loop.
  for (size_t i = 0; i < current.size() && i < after.size(); ++i) {
    const unsigned extra = after[i] - before[i] - enumeration[i];
    const bool same = i < previous.size() && previous[i] == current[i];
    std::printf("  controller %zu: %s, opened again %u time(s)\n", i,
                same ? "kept its read-only handle" : "has a new handle", extra);
  }
}

}  // namespace

// The nested scopes fix the teardown order: the library object goes first, then the simulator is
// uninstalled and destroyed, and the scratch folder is deleted last.
void showLiveTree() {
  char root[] = "/tmp/storage_demo_tree.XXXXXX";
  if (mkdtemp(root) == nullptr) return;
  for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((std::string(root) + dir).c_str(), 0755);
  setSystemRoot(root);
  {
    rezsim::ControllerSimulator simulator(rezsim::simTwoRichControllers());
    simulator.install();
    {
      QelLib lib;
      char* text = nullptr;
      Ret ret = lib.getSystemConfig(&text);
      std::printf("\nThe live tree of %lu simulated controller(s) (result %d):\n%s\n", lib.getNumAdapters(),
                  ret.getReturn(), text != nullptr ? text : "");
      rebuildAndCompare(simulator, lib, text);
      lib.freeBuffer(text);
    }
    simulator.uninstall();
  }
  setSystemRoot("");
  // FTW_DEPTH visits a folder's contents before the folder, which remove needs because it deletes
  // only empty ones. FTW_PHYS does not follow symbolic links, so the walk stays inside the scratch
  // folder.
  nftw(root, [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16, FTW_DEPTH | FTW_PHYS);
}
