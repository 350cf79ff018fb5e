#pragma once
// Finds the tiering driver (its device-mapper node) and builds the tiering
// tree below a ZeltSystem.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class ZeltSystem;
struct VESK_NODE;

class ZeltConfigBuilder {
 public:
  ZeltConfigBuilder() = delete;

  // 1 when the tiering driver is there, else 0.
  static int getControllerCount();
  static int findControllers(bool saveResults);
  // 1 when the device-mapper directory and its node of this type open; the
  // other two arguments do not change the answer.
  static int findDriverOfType(const char* type, bool saveResults, int startingAdapterID);
  // Adds the tiering adapter to the system when the driver is there.
  static void buildSystem(ZeltSystem* system);
  // Sleeps msec / 1000 seconds, rounded up to whole seconds.
  static void threadSleep(unsigned long msec);
  // The tiering build keeps no node table: always null.
  static VESK_NODE* getNodeForAdapterID(int adapterID, VESK_NODE* node);
};

STOR_NAMESPACE_END
