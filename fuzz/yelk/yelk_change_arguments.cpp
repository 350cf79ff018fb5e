// Drives the argument readers of brannet's MODIFY, DELETE, GETSTATS,
// RESETSTATS and CLEARMETADATA with arbitrary command lines against a small
// configuration on the simulated driver, and checks what a reader may answer:
// only its result codes, no driver request, and for an accepted line values
// that the later steps can send (names and descriptions within their fields,
// a level or mode the driver knows, exactly one object word and number).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "fuzz/FuzzCommandWords.h"
#include "fuzz/TieringDriverSeed.h"
#include "sim/jov/JovSimControl.h"
#include "yelk_zelt/ClearMetaData.h"
#include "yelk_zelt/Delete.h"
#include "yelk_zelt/GetStats.h"
#include "yelk_zelt/Modify.h"
#include "yelk_zelt/ResetStats.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The library object over the simulated driver in a folder of the run, made
// once.
zelt::ZeltLib& library() {
  static zelt::ZeltLib* lib = [] {
    makeTieringDriverRoot("yelkfuzz", {});
    char error[128] = "";
    if (jovsim_seed_text(kFuzzDriver, error, sizeof error) != 0) std::abort();
    auto* made = new zelt::ZeltLib();
    made->getSystemConfig();
    check(YelkFunction::tieringAdapter(made) != nullptr);
    return made;
  }();
  return *lib;
}

bool oneOf(unsigned result, std::initializer_list<unsigned> allowed) {
  for (unsigned a : allowed) {
    if (a == result) return true;
  }
  return false;
}

void checkModify(std::vector<char*>& argv) {
  Modify modify;
  unsigned result = modify.loadArguments(argv.data(), static_cast<int>(argv.size()), &library());
  check(oneOf(result, {0, 2, 3}));
  if (result != 0) return;
  check(modify.isVirtualPool != modify.isVirtualVolume);
  check(argv.size() >= 6 && argv.size() <= 10);
  if (modify.modifyNameFlag) check(!modify.name.empty() && modify.name.size() <= 31);
  if (modify.modifyDescriptionFlag) check(modify.description.size() <= 63);
  if (modify.modifyTierLevelFlag) check(modify.isVirtualPool && modify.tierLevel <= 1);
  if (modify.modifyFetchFlushModeFlag) {
    check(modify.isVirtualVolume && modify.fetchFlushMode >= 1 && modify.fetchFlushMode <= 3);
  }
}

template <typename Command>
void checkOneObjectCommand(std::vector<char*>& argv, size_t words) {
  Command command;
  unsigned result = command.loadArguments(argv.data(), static_cast<int>(argv.size()), &library());
  check(oneOf(result, {0, 3}));
  if (result == 0) check(argv.size() == words);
}

}  // namespace

// The input is a command line after the program name: words separated by
// zero bytes, the first being the command's object word or number.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelt::ZeltLib& lib = library();
  (void)lib;
  std::vector<std::string> words{"brannet", "WORD"};
  appendZeroSeparatedWords(data, size, words);
  std::vector<char*> argv = argvOf(words);

  const long requestsBefore = jovsim_journal_count();
  checkModify(argv);
  checkOneObjectCommand<Delete>(argv, 4);
  checkOneObjectCommand<GetStats>(argv, 4);
  checkOneObjectCommand<ResetStats>(argv, 4);
  checkOneObjectCommand<ClearMetaData>(argv, 3);
  check(jovsim_journal_count() == requestsBefore);
  return 0;
}
