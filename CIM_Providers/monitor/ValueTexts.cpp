// Short texts for values in event descriptions: RAID level, initialisation
// method, cache modes, power states, times and sizes. Fixed texts, or
// catalogue values where the wording is the installation's.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/PhraseKeys.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

constexpr int kSubStateQuickInit = 8;

// Shared by the write-cache setting and the write-cache mode of a logical drive, so both read
// alike in an event when their codes are equal.
const char* writeCacheText(int mode) {
  switch (mode) {
    case 1: return "Disabled(Write-through)";
    case 2: return "Enabled(Write-back)";
    case 3: return "Enabled(With Battery Backup)";
    default: return "Unknown";
  }
}

bool isLogicalDrive(STORLIB_NS::LogicalDrive* drive) { return drive != nullptr && drive->isInstanceOf("LogicalDrive"); }

}  // namespace

// Codes 4 and 8 give the same text, so the code cannot be recovered from it.
std::string getSuperCapStatusString(int status) {
  switch (status) {
    case 0: return "NOT PRESENT";
    case 1: return "NOT READY";
    case 2: return "READY";
    case 3: return "FAILED";
    case 4: return "FATAL";
    case 5: return "PREPAIRING";
    case 6: return "NORMAL";
    case 7: return "LOW";
    case 8: return "FATAL";
    case 9: return "NOT SUPPORTED";
    default: return "UNKNOWN";
  }
}

// Plain numbers are fixed texts; levels that need a name come from the catalogue. Distinct codes
// may share a text: 16 and 18 both give "6", 17 and 19 both give the kRaid60 text. A null drive or
// an unlisted code such as 12 gives the empty text.
std::string BaseRaidMonitor::getRaidLevel(LogicalDrive* drive) {
  if (drive == nullptr) return std::string();
  switch (static_cast<int>(drive->getRaidLevel())) {
    case 0: return "0";
    case 1: return "1";
    case 2: return nlsParser.get(phrase::kRaid1E);
    case 3: return "3";
    case 4: return "4";
    case 5: return "5";
    case 6: return nlsParser.get(phrase::kRaid5E);
    case 7: return nlsParser.get(phrase::kRaid5EE);
    case 8: return nlsParser.get(phrase::kRaid00);
    case 9: return nlsParser.get(phrase::kRaid10);
    case 10: return nlsParser.get(phrase::kRaid1E0);
    case 11: return nlsParser.get(phrase::kRaid50);
    case 13: return nlsParser.get(phrase::kSpannedVolume);
    case 14: return nlsParser.get(phrase::kRaidVolume);
    case 15: return nlsParser.get(phrase::kSimpleVolume);
    case 16: return "6";
    case 17: return nlsParser.get(phrase::kRaid60);
    case 18: return "6";
    case 19: return nlsParser.get(phrase::kRaid60);
    default: return std::string();
  }
}

// The result starts with a comma because it continues a description already begun. The order of
// the tests decides: noBuild wins over the sub-state, and the sub-state wins over the level. A
// level 5 drive in sub-state 8 therefore gets the catalogue's quick-init text, not "Build/Clear
// initialized". Levels 0 and 15 get nothing unless one of the first two tests applies.
std::string BaseRaidMonitor::getQuickInit(LogicalDrive* drive) {
  if (drive == nullptr) return std::string();
  if (drive->noBuild) return ", Method = Skip initialization";
  if (drive->getSubState() == kSubStateQuickInit) return ", Method = " + nlsParser.get(phrase::kQuickInit);
  const int level = static_cast<int>(drive->getRaidLevel());
  if (level != 0 && level != 15) return ", Method = Build/Clear initialized";
  return std::string();
}

// Maps the numeric rate to three bands with inclusive upper bounds: 1 to 50 is low, 51 to 100
// medium, anything higher high. Zero gives the empty text, as a null adapter does.
std::string BaseRaidMonitor::getVandrellFlushAndFetchRateInString(Adapter* adapter) {
  if (adapter == nullptr) return std::string();
  const uint64_t rate = adapter->vandrellFlushAndFetchRate;
  if (rate == 0) return std::string();
  if (rate <= 50) return nlsParser.get(phrase::kFlushAndFetchLow);
  if (rate <= 100) return nlsParser.get(phrase::kFlushAndFetchMedium);
  return nlsParser.get(phrase::kFlushAndFetchHigh);
}

std::string BaseRaidMonitor::getPowerMgtStateString(unsigned long state) {
  switch (state) {
    case 1: return "Full rpm";
    case 2: return "Reduced rpm";
    case 3: return "Powered off";
    default: return "Unknown";
  }
}

std::string BaseRaidMonitor::getLDReadCacheMode(LogicalDrive* drive) {
  if (!isLogicalDrive(drive)) return "Unknown";
  // Only mode 2 counts as enabled; every other value, including one not known here, reads as
  // disabled.
  return static_cast<int>(drive->getReadCacheMode()) == 2 ? "Enabled" : "Disabled";
}

std::string BaseRaidMonitor::getLDWriteCacheSetting(LogicalDrive* drive) {
  if (!isLogicalDrive(drive)) return "Unknown";
  return writeCacheText(drive->getWriteCacheSetting());
}

std::string BaseRaidMonitor::getLDWriteCacheMode(LogicalDrive* drive) {
  if (!isLogicalDrive(drive)) return "Unknown";
  return writeCacheText(static_cast<int>(drive->getWriteCacheMode()));
}

std::string BaseRaidMonitor::getPDCacheMode(HardDrive* drive) {
  if (drive == nullptr || !drive->isInstanceOf("HardDrive")) return "Unknown";
  return static_cast<int>(drive->getWriteCacheEnable()) == 0 ? "Enabled(Write-back)" : "Disabled(Write-through)";
}

std::string BaseRaidMonitor::getConnectorMode(int mode) {
  if (mode == 15) return "RAID";
  if (mode == 0) return "HBA";
  return "Unknown";
}

std::string BaseRaidMonitor::getControllerGlobalPhysicalDevicesWriteCachePolicyInString(int policy) {
  switch (policy) {
    case 0: return "Disable";
    case 1: return "Enable";
    case 2: return "Drive Specific";
    default: return "Unknown";
  }
}

// States 1 to 5 have a text of their own, and the drive is not looked at. For any other state the
// text is put together from the power states of the member drives, which needs a drive; without
// one it is empty.
std::string BaseRaidMonitor::getPMStateDisplayString(LogicalDrive* drive, int state) {
  switch (state) {
    case 1: return "Active ";
    case 2: return "StandBy";
    case 3: return "Off";
    case 4: return "Verify";
    case 5: return "Stay awake";
    default: break;
  }
  if (drive == nullptr) return std::string();
  std::vector<HardDrive*> members;
  drive->getHardDrives(members);
  bool anyActive = false;
  bool anyStandBy = false;
  // Both flags are gathered over all members, since a drive can have members in either state. If
  // no member is in state 1 or 2, the result is empty.
  for (const HardDrive* member : members) {
    if (member == nullptr) continue;
    anyActive = anyActive || member->pmState == 1;
    anyStandBy = anyStandBy || member->pmState == 2;
  }
  return std::string(anyActive ? "Active" : "") + (anyStandBy ? "StandBy" : "");
}

// The caller owns the buffer and must provide at least 64 bytes, because that size is assumed here
// and not passed in. Zero parts are left out: 45 gives "45 minutes", 120 gives "2 hours", 125
// gives "2 hours,5 minutes".
void BaseRaidMonitor::getTimeString(unsigned long minutes, char* out) {
  if (out == nullptr) return;
  constexpr size_t kOutSize = 64;
  const int hours = static_cast<int>(minutes / 60);
  const int rest = static_cast<int>(minutes % 60);
  // Zero has to be tested first, or it would fall into the next branch and read "0 minutes".
  if (minutes == 0) snprintf(out, kOutSize, "never");
  else if (hours == 0) snprintf(out, kOutSize, "%d minutes", rest);
  else if (rest == 0) snprintf(out, kOutSize, "%d hours", hours);
  else snprintf(out, kOutSize, "%d hours,%d minutes", hours, rest);
}

// Sizes are in units of 2^30 bytes with three decimals. 3,000,000 blocks of 512 bytes are
// 1,536,000,000 bytes, about 1.4305 units, which gives "1.431 GB". A drive without an adapter
// gives "0 GB"; one that passes neither class test below keeps the zero and gives "0.000 GB".
std::string BaseRaidMonitor::getSize(LogicalDrive* drive) {
  if (drive == nullptr || drive->getAdapter() == nullptr) return "0 GB";
  double gigabytes = 0;
  // A drive of the stored snapshot keeps the block size it had.
  if (drive->getAdapter()->isInstanceOf("QelAdapter") || drive->isInstanceOf("NRMLogicalDrive")) {
    const uint64_t bytes = drive->getDataSpace64() * static_cast<uint32_t>(drive->blockSize);
    gigabytes = static_cast<double>(bytes) * std::ldexp(1.0, -30);
  }
  long long whole = static_cast<long long>(gigabytes);
  // Adding 0.5 before the cast rounds to the nearest thousandth, as the cast alone would cut the
  // fraction off.
  int thousandths = static_cast<int>((gigabytes - std::floor(gigabytes)) * 1000 + 0.5);
  // Rounding can reach a full unit: 1.9996 gives 1000 thousandths, which must carry over to "2.000
  // GB" and not print as "1.1000 GB".
  if (thousandths >= 1000) {
    thousandths = 0;
    ++whole;
  }
  char text[48];
  snprintf(text, sizeof text, "%lld.%03d GB", whole, thousandths);
  return text;
}

// The stream's default format keeps six significant digits and drops trailing zeros: 2.50 gives
// "2.5", and 1234567 gives "1.23457e+06".
std::string BaseRaidMonitor::doubleToString(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string BaseRaidMonitor::trim(std::string& text) { return NLSParser::trim(text); }

CIM_NAMESPACE_END
