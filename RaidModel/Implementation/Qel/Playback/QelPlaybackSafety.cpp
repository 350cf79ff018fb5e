#include "RaidModel/Implementation/Qel/System/QelSystem.h"

// The two steps that run before a playback changes any controller: the
// slot-ID mapping of input drives and chunks onto the live drives in the
// same enclosure slots, and the check that the input configuration fits the
// live controllers. A controller read from a saved configuration lists each
// of its drives once, as the live tree does, so drive lists are compared one
// to one.

#include <cstdio>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

bool isKnown(unsigned long id) { return id != STORID_UNSET; }

int numberOf(const RaidObject* node) { return static_cast<int>(node->getAddr2().getLogicalDriveID()); }

void takeOverIDs(RaidObject* node, const RaidObject* from) {
  node->getAddr2().setChannelID(from->getAddr2().getChannelID());
  node->getAddr2().setDeviceID(from->getAddr2().getDeviceID());
}

template <typename T>
std::vector<T*> childrenOf(const RaidObject* node, const char* className) {
  std::vector<RaidObject*> found;
  node->getChildren(found, className, true, true);
  std::vector<T*> out;
  for (RaidObject* object : found) out.push_back(static_cast<T*>(object));
  return out;
}

}  // namespace

bool QelSystem::assignDeviceIDfromSlotID(System& pNewSystemIN, System& curSystemIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::assignDeviceIDfromSlotID(pNewSystemIN,curSystemIN)");
  for (unsigned long i = 0; i < pNewSystemIN.getNumAdapters(); ++i) {
    Adapter* input = pNewSystemIN.getAdapter(i);
    if (input == nullptr) continue;
    Adapter* live = lastAdapterWithID(curSystemIN, input->getAddr2().getAdapterID());
    if (live == nullptr) continue;
    if (!mapDrivesBySlot(input, live) || !mapChunksBySlot(input, live)) return false;
  }
  return true;
}

bool QelSystem::mapDrivesBySlot(Adapter* input, Adapter* live) {
  QelPlaybackState& state = qelPlaybackState();
  if (input->hardDriveList.size() != live->hardDriveList.size()) return true;
  for (HardDrive* drive : input->hardDriveList) {
    const unsigned long enclosure = drive->getEnclosureID();
    const unsigned long slot = drive->getSlotID();
    HardDrive* match = nullptr;
    if (isKnown(enclosure) && isKnown(slot)) {
      for (HardDrive* candidate : live->hardDriveList) {
        if (candidate->getEnclosureID() == enclosure && candidate->getSlotID() == slot) {
          match = candidate;
          break;
        }
      }
    }
    if (match != nullptr) {
      takeOverIDs(drive, match);
      continue;
    }
    if (!isKnown(slot)) continue;
    if (slot != 0) {
      logSlotNotPresent(enclosure, slot, " SlotID =");
    } else {
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "The EnclosureID/SlotID is not specified in Input XML");
      logLine("%s \n", "The EnclosureID/SlotID is not specified in Input XML");
    }
    if (state.force == FORCE_NONE) return false;
    state.retFlag = true;
  }
  return true;
}

bool QelSystem::mapChunksBySlot(Adapter* input, Adapter* live) {
  QelPlaybackState& state = qelPlaybackState();
  const std::vector<HardDrive*> liveDrives = childrenOf<HardDrive>(live, "HardDrive");
  for (LogicalDrive* logical : input->logicalDriveList) {
    const std::vector<Chunk*> chunks = childrenOf<Chunk>(logical, "Chunk");
    for (size_t k = 0; k < chunks.size(); ++k) {
      const Chunk* chunk = chunks[k];
      const unsigned long enclosure = chunk->getEnclosureID();
      const unsigned long slot = chunk->getSlotID();
      bool matched = false;
      if (isKnown(enclosure) && isKnown(slot)) {
        for (HardDrive* candidate : liveDrives) {
          const std::vector<Chunk*> ownChunks = childrenOf<Chunk>(candidate, "Chunk");
          if (ownChunks.empty() || candidate->getEnclosureID() != enclosure || candidate->getSlotID() != slot) continue;
          matched = true;
          if (logical->getHardDrive(k) == nullptr) logical->addHardDriveVector(candidate);
          HardDrive* member = logical->getHardDrive(k);
          if (member != nullptr) {
            takeOverIDs(member, ownChunks.front());
            break;
          }
        }
      }
      if (matched || !isKnown(slot)) continue;
      if (slot != 0) {
        logSlotNotPresent(enclosure, slot, "SlotID =");
      } else {
        StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__,
                        "The EnclosureID/SlotID is not specified in Input XML for a physical device under the logical "
                        "device %d ",
                        numberOf(logical));
        logLine("%s %d\n",
                "The EnclosureID/SlotID is not specified in Input XML for a physical device under the logical device",
                numberOf(logical));
      }
      if (state.force == FORCE_NONE) return false;
      state.retFlag = true;
    }
  }
  return true;
}

void QelSystem::logSlotNotPresent(unsigned long enclosureID, unsigned long slotID, const char* slotLabel) {
  StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__,
                  "The EnclosureID/SlotID specified in Input XML is not present in the current system. "
                  "EnclosureID = %d SlotID = %d",
                  static_cast<int>(enclosureID), static_cast<int>(slotID));
  logLine("%s %d %s %d\n",
          "The EnclosureID/SlotID specified in Input XML is not present in the current system. EnclosureID =",
          static_cast<int>(enclosureID), slotLabel, static_cast<int>(slotID));
}

void QelSystem::logUnequalDrives(int controllerID) {
  StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__,
                  "Unequal physical drives  : The physical drives from input XML varies from actual physical drives "
                  "present in the system");
  logLine("%s %d   %s. \n", "Unequal physical drives in Controller", controllerID,
          " : The physical drives from input XML varies from actual physical drives present in the system");
}

bool QelSystem::isSafeConfig(System& pNewSystemIN, System& curSystemIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::isSafeConfig(System &pNewSystemIN,System &curSystemIN)");
  for (unsigned long i = 0; i < pNewSystemIN.getNumAdapters(); ++i) {
    Adapter* input = pNewSystemIN.getAdapter(i);
    if (input == nullptr) continue;
    Adapter* live = lastAdapterWithID(curSystemIN, input->getAddr2().getAdapterID());
    // Every controller is checked before any is changed: a controller that
    // is gone would otherwise stop the playback after earlier ones changed.
    if (live == nullptr) {
      logMissingController(input);
      qelPlaybackState().retFlagSafeConfig = true;
      return false;
    }
    if (!isSafeController(input, live)) return false;
  }
  return true;
}

bool QelSystem::isSafeController(Adapter* input, Adapter* live) {
  QelPlaybackState& state = qelPlaybackState();
  const int controllerID = static_cast<int>(live->getAddr2().getAdapterID());
  if (!live->logicalDriveList.empty()) {
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "There are one or more logical existing in the Controller");
    logLine("%s %d.\n", "Could not apply the new configuration. There are one or more logical existing in the Controller",
            controllerID);
    state.retFlagSafeConfig = true;
    return false;
  }
  for (LogicalDrive* logical : input->logicalDriveList) {
    if (logical->getHardDriveVector().empty()) {
      const char* text = "Error in creating logical drive. No Physical drive found with specified DeviceID";
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", text);
      logLine("%s %d   %s %d   %s. \n", "Controller", controllerID, "Logical Drive", numberOf(logical), text);
      state.retFlagSafeConfig = true;
      return false;
    }
    requestedSectors = 0;
    raidLevel = logical->getRaidLevel();
    std::vector<LogicalDrive*> planned{logical};
    if (static_cast<unsigned long>(logical->getRaidLevel()) == kRaidVolumeLevel) {
      state.logicalNumVector = logical->getSecondLevelLogicalVector();
      planned = state.logicalNumVector;
    }
    for (LogicalDrive* part : planned) {
      if (!sizeInSectors(part->size, part->sizeUnit)) {
        StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", sizeRefusalError());
        logLine("%s %d   %s %d   %s. \n", "Controller", controllerID, "Logical Drive", numberOf(logical),
                sizeRefusalLine());
        state.retFlagSafeConfig = true;
        return false;
      }
      driveCount = static_cast<UINT>(part->getHardDriveVector().size());
      stripeSize = part->getStripeSize();
      raidLevel = part->getRaidLevel();
      resetSpanPlanning();
      if (!calculateChunkSize()) return false;
      alignChunkSizeWithStripeSize();
    }
    if (!fitsPlannedSpace(logical, live, controllerID)) return false;
  }
  if (input->hardDriveList.size() != live->hardDriveList.size()) {
    logUnequalDrives(controllerID);
    state.retFlagSafeConfig = true;
    return false;
  }
  for (HardDrive* drive : input->hardDriveList) {
    if (liveDriveWithID(live, drive->getAddr2().getDeviceID()) != nullptr) continue;
    logMissingDrive(controllerID, drive);
    state.retFlagSafeConfig = true;
    return false;
  }
  return true;
}

bool QelSystem::fitsPlannedSpace(LogicalDrive* input, Adapter* live, int controllerID) {
  for (HardDrive* member : input->getHardDriveVector()) {
    const unsigned long deviceID = member->getAddr2().getDeviceID();
    bool found = false;
    for (HardDrive* drive : live->hardDriveList) {
      if (drive->getAddr2().getDeviceID() != deviceID) continue;
      found = true;
      drive->plannedAllocation += chunkSize;
      if (drive->plannedAllocation > drive->getMaxUsableBlocks()) return false;
    }
    if (found) continue;
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Unable to locate the hard drive. DeviceID = %d",
                    static_cast<int>(deviceID));
    char text[96];
    std::snprintf(text, sizeof text, "Unable to locate the hard drive. DeviceID = %d", static_cast<int>(deviceID));
    logLine("%s %d   %s %d   %s. \n", "Controller", controllerID, "Logical Drive", numberOf(input), text);
    qelPlaybackState().retFlagSafeConfig = true;
    return false;
  }
  return true;
}

STOR_NAMESPACE_END
