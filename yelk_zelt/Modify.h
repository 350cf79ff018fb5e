#pragma once
// MODIFY: changes the name, description or tier level of one pool, or the
// name, description or fetch/flush mode of one volume, named by its number in
// the configuration listing. Properties not given are sent as they are.

#include <functional>
#include <string>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapterTables.h"

#include "yelk_zelt/YelkFunction.h"

namespace zelt {
class Adapter;
class ZeltAdapter;
}  // namespace zelt

class Modify : public YelkFunction {
 public:
  unsigned int loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlib) override;
  unsigned int execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  void displayHelp() override;
  unsigned int isHidden() override;
  ~Modify() override = default;

  unsigned int loadArgumentsVirtualPool(char** argv, int argc);
  unsigned int loadArgumentsVirtualVolume(char** argv, int argc);
  unsigned int validateName();
  unsigned int validateDescription();
  unsigned int executeVirtualPool();
  unsigned int executeVirtualVolume();

  bool isVirtualPool = false;
  bool isVirtualVolume = false;
  unsigned int poolNumber = 0;
  unsigned int volumeNumber = 0;
  unsigned int tierLevel = 0;
  std::string name;
  std::string description;
  unsigned int fetchFlushMode = 0;
  char* application = nullptr;
  zelt::Adapter* adapter = nullptr;
  zelt::ZeltAdapter* zeltAdapter = nullptr;
  zelt::StorLibPlugin* storlib = nullptr;
  bool modifyNameFlag = false;
  bool modifyTierLevelFlag = false;
  bool modifyDescriptionFlag = false;
  bool modifyFetchFlushModeFlag = false;

 private:
  // Reads the keyword and value pairs from argument 4 on; the third keyword
  // is LEVEL for a pool and FFMODE for a volume. 3 for a keyword given twice,
  // without value or unknown, for a bad number, or for no property at all.
  unsigned int loadProperties(char** argv, int argc, const char* numberKeyword, unsigned int& number,
                              bool& numberFlag);
  // The checks both forms make, in order: the word count, the object's
  // number, the property pairs, a new name (then the driver's support for
  // renaming) and a new description.
  unsigned int loadSharedArguments(char** argv, int argc, unsigned int& objectNumber, const char* numberKeyword,
                                   unsigned int& number, bool& numberFlag,
                                   zelt::EnumSupportedAdjustment nameAdjustment, const char* nameUnsupported);
  // Asks, when prompting is on, whether the virtual `kind` ("pool" or
  // "volume") of that number may be modified, then sends the request: 2
  // declined, 1 with the error text when the library refuses, else 0 (and
  // the reboot note after a new name).
  unsigned int confirmAndSend(const char* kind, unsigned int number, const std::function<zelt::Ret()>& send);
};
