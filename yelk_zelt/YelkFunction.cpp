/*
 * Gives the answers a command falls back on when it leaves an operation out: a refusal code, no
 * output, or a plain no. Two helpers follow, one finding the adapter in the library's tree and one
 * comparing words.
 */
#include "yelk_zelt/YelkFunction.h"

#include <strings.h>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Interface/Tree/System.h"

unsigned YelkFunction::loadArguments(char**, int, zelt::StorLibPlugin*) { return YELK_INVALID_ARGUMENTS; }

unsigned YelkFunction::loadAdapterNumberArgs(char**, int) { return YELK_NOT_PROVIDED; }

int YelkFunction::getAdapterNumber() { return adapterNumber; }

unsigned YelkFunction::execute(zelt::StorLibPlugin*) { return YELK_NOT_PROVIDED; }

unsigned YelkFunction::hasName(const char*) { return false; }

void YelkFunction::menuEntry() {}

void YelkFunction::displayHelp() {}

unsigned YelkFunction::isHidden() { return false; }

zelt::ZeltAdapter* YelkFunction::tieringAdapter(zelt::StorLibPlugin* lib) {
  if (lib == nullptr) return nullptr;
  zelt::System* system = lib->getSystem();
  if (system == nullptr) return nullptr;
  // The cast gives null for a missing child and also for one of another class.
  return dynamic_cast<zelt::ZeltAdapter*>(system->getObject(0UL));
}

bool YelkFunction::sameWord(const char* word, const char* commandWord) {
  return word != nullptr && strcasecmp(word, commandWord) == 0;
}
