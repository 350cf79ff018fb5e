/*
 * The first instance sets isInstance, becomes the owner and runs Init; only the owner's destructor
 * tries to finish.
 */
#include "RaidLib/Util/StorLibInit.h"

#include "RaidLib/Util/StorLib.h"

STOR_NAMESPACE_BEGIN

bool StorLibInit::isInstance = false;

StorLibInit::StorLibInit() : owner(false) {
  if (isInstance) return;
  isInstance = true;
  owner = true;
  StorLib::Init();
}

StorLibInit::~StorLibInit() {
  if (owner) StorLib::FinishWhenUnused();
}

STOR_NAMESPACE_END
