#pragma once
// DELETE: deletes one pool or volume, named by its number in the
// configuration listing, or all of them. Every chosen number is mapped to the
// driver's id before the first request; a pool that a volume uses stops the
// command before anything is deleted.

#include <map>

#include "yelk_zelt/YelkFunction.h"

class Delete : public YelkFunction {
 public:
  unsigned int loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlib) override;
  unsigned int execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  void displayHelp() override;
  unsigned int isHidden() override;
  ~Delete() override = default;

  unsigned int executeVirtualPool(zelt::StorLibPlugin* storlib);
  unsigned int executeVirtualVolume(zelt::StorLibPlugin* storlib);

  bool allDevices = false;
  bool isVirtualPool = false;
  bool isVirtualVolume = false;
  unsigned int poolNumber = 0;
  unsigned int volumeNumber = 0;
  char* application = nullptr;
  std::map<unsigned int, unsigned int> poolNumberIDMap;
  std::map<unsigned int, unsigned int> volumeNumberIDMap;
};
