#pragma once
// What the drive detection of one controller shares among its steps: the
// monitor, the queue, the live and the previous controller, and the phrases
// its events take besides the drive phrase.

#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"

CIM_NAMESPACE_BEGIN

// Drive states the detection tells apart.
constexpr int kDriveReady = 0;
constexpr int kDriveOnline = 1;
constexpr int kDriveDead = 2;
constexpr int kDriveSpare = 4;
constexpr int kDriveEmpty = 7;
constexpr int kDriveRaw = 10;

struct DriveComparison {
  BaseRaidMonitor& monitor;
  NRMEventCollection& events;
  STORLIB_NS::Adapter* adapter;          // the controller the events name: the live one
  STORLIB_NS::Adapter* previousAdapter;  // null outside a comparison
  bool qv3 = false;                      // the previous controller runs the third SSD-cache generation

  void raise(const EventRow& row, const std::vector<std::string>& arguments, STORLIB_NS::HardDrive* about) const;
  // With the recommended action worded over its own arguments.
  void raise(const EventRow& row, const std::vector<std::string>& arguments, STORLIB_NS::HardDrive* about,
             const std::vector<std::string>& actionArguments) const;

  // The catalogue's full description of a drive as seen on a controller.
  std::string detailPhrase(STORLIB_NS::Adapter* on, STORLIB_NS::HardDrive* drive) const;
  // The SSD read-cache pool of the live controller in GiB.
  std::string poolSize() const;
};

int stateOf(const STORLIB_NS::HardDrive* drive);
std::string fruText(const STORLIB_NS::HardDrive* drive);
// The placeholder the tree holds where the controller still names a drive
// that is not there (its vendor text "*MISSING*", in any case).
bool isMissingDrive(const STORLIB_NS::HardDrive* drive);

// A drive of the previous tree without a counterpart.
void reportDriveGone(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous);
// A drive whose counterpart became empty or ready.
void reportDriveGoneAway(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                         STORLIB_NS::HardDrive* live);
// A drive of the live tree without a counterpart, and its checks.
void reportDriveAdded(const DriveComparison& comparison, STORLIB_NS::HardDrive* live);
// A drive found in both trees: pool membership, state, hot spare, settings.
void reportDriveChanges(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                        STORLIB_NS::HardDrive* live);

CIM_NAMESPACE_END
