// Reading the live configuration again, and the controller events that call
// for it.
#include <cstring>
#include <memory>
#include <new>

#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/StorlibGuardLock.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Tree/System.h"

CIM_NAMESPACE_BEGIN

// In static storage, with no destructor: exit() runs the module's static
// destructors while the monitor's thread may still be writing it.
std::string& xmlBuffer = [] () -> std::string& {
  alignas(std::string) static unsigned char storage[sizeof(std::string)];
  return *new (storage) std::string();
}();

namespace {

// The text itself goes when the module is unloaded or the process ends, once
// no provider teardown uses it; a thread that a stop left running keeps it.
struct XmlBufferRelease {
  XmlBufferRelease() = default;
  ~XmlBufferRelease() {
    fwf::TeardownGate::ofModule().releaseWhenIdle([](void*) { std::string().swap(xmlBuffer); }, nullptr);
  }
  XmlBufferRelease(const XmlBufferRelease&) = delete;
  XmlBufferRelease& operator=(const XmlBufferRelease&) = delete;
} xmlBufferRelease;

}  // namespace

std::string copyXmlBuffer() {
  StorlibGuardLock guard;
  return xmlBuffer;
}

namespace {

// The library replaces the placeholder with a buffer of the text's size.
constexpr size_t kConfigPlaceholderBytes = 1000000;

struct RefreshRule {
  int32_t eventCode;
  bool (*applies)(const RezEventNRM& event);
};

bool always(const RezEventNRM&) { return true; }
bool enclosureNotStatusOnly(const RezEventNRM& event) { return event.subEventCode != 6; }
bool jobChangedState(const RezEventNRM& event) { return event.taskState != 0 && event.taskState != 5; }
bool smartNotStatusOnly(const RezEventNRM& event) { return event.subEventCode != 5; }
bool expandedConfigChange(const RezEventNRM& event) {
  return event.subEventCode == 3 || event.subEventCode == 4 || (event.subEventCode == 2 && event.subTypeCode == 16);
}

// The controller events after which the configuration is read again.
constexpr RefreshRule kRefreshRules[] = {
    {0x4, always},          // config change
    {0x8, always},          // disk failure
    {0x20, always},         // container change
    {0x40, always},         // drive letter change
    {0x80, always},         // file system change
    {0x100, always},        // container event
    {0x1000, always},       // failover change
    {0x1001, always},       // hot-spare change
    {0x2000, enclosureNotStatusOnly},
    {0x4000, always},       // battery change
    {0x8000, jobChangedState},
    {0x20000, always},      // container added
    {0x40000, always},      // container deleted
    {0x80000, always},      // battery recondition required
    {0x100000, smartNotStatusOnly},
    {0x100001, always},     // raw drive removed
    {0x100003, always},     // connector mode change
    {0x100004, always},     // mixed-mode device dropped
    {0x200000, always},     // priority change
    {0x400000, always},     // disk set
    {0x40000B, always},     // disk write-cache change
    {0x2000000, always},    // cluster
    {0x4000000, always},    // container SCSI event
    {0x8000000, always},    // enhanced battery change
    {0x800100D, always},    // power-management change
    {0x10000000, expandedConfigChange},
    {0x20000000, always},   // general update
    {0x2000000A, always},   // SSD-cache write-back offline
};

bool callsForRefresh(const RezEventNRM& event) {
  for (const RefreshRule& rule : kRefreshRules) {
    if (rule.eventCode == event.eventCode) return rule.applies(event);
  }
  return false;
}

// The library's text buffers, released through the library.
struct LibraryText {
  explicit LibraryText(STORLIB_NS::StorLibPlugin* lib) : lib(lib) {}
  ~LibraryText() {
    if (text != nullptr) lib->freeBuffer(text);
  }
  STORLIB_NS::StorLibPlugin* lib;
  char* text = nullptr;
};

}  // namespace

bool RezRaidMonitor::configNeedsRefresh(std::vector<RezEventCollection> collections) {
  bool needed = false;
  for (RezEventCollection& collection : collections) {
    for (const RezEventNRM& event : collection.getAllEvents()) needed = callsForRefresh(event) || needed;
  }
  return needed;
}

bool RezRaidMonitor::refreshConfig(bool readStored) {
  if (storLibPlugin == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::refreshConfig() StorLib Handle is NULL.\n");
    return false;
  }
  if (isDebugEnabled(kDebugPollDetails)) logDebugMsg("Refreshing the cached system config.\n");
  {
    StorlibGuardLock guard;
    LibraryText config(storLibPlugin);
    config.text = new char[kConfigPlaceholderBytes];
    config.text[0] = '\0';
    // Another caller's read since this monitor's last one replaced the
    // library's tree; the cache may have been built from it.
    const bool readByAnother = newSystem && storLibPlugin->getSystem() != newSystem.GetSystem();
    const int result = storLibPlugin->getSystemConfig(&config.text).getReturn();
    // Any failure leaves both trees as they were, so a busy answer loses
    // nothing and the next pass decides again.
    if (result != 0) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::refreshConfig() reading the configuration failed (%d).\n", result);
      return false;
    }
    // The tree two reads back goes; its nodes are no longer listed anywhere
    // once the lists are rebuilt below, still under the guard.
    if (oldSystem && oldSystem.GetSystem() != newSystem.GetSystem() &&
        oldSystem.GetSystem() != storLibPlugin->getSystem())
      oldSystem->deleteAllChildren();
    oldSystem.Set(newSystem);
    xmlBuffer.assign(config.text);
    newSystem.Set(storLibPlugin->getSystem());
    rebuildAdapterLists();
    if (readByAnother) cacheRebuildWanted = true;
  }
  liveConfigRead = true;
  configDirty = false;
  lastRefreshTime = static_cast<int64_t>(clockNow() - startTime.load());
  setProgress();
  if (readStored) {
    if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Reading the stored system config...\n");
    readStoredConfig();
  } else {
    writeSnapshot();
  }
  return true;
}

void RezRaidMonitor::rebuildAdapterLists() {
  const auto fill = [this](std::vector<STORLIB_NS::QelAdapter*>& list, STORLIB_NS::RefSystem& tree) {
    list.clear();
    if (!tree) return;
    for (STORLIB_NS::RaidObject* child : tree->getChildren()) {
      if (child == nullptr || !child->isInstanceOf("QelAdapter")) {
        if (isDebugEnabled(kDebugErrorLines))
          logDebugMsg("ERROR: RezRaidMonitor::refreshConfig() object is NULL or not an RezAdapter\n");
        continue;
      }
      list.push_back(static_cast<STORLIB_NS::QelAdapter*>(child));
    }
  };
  fill(oldAdapterList, oldSystem);
  fill(newAdapterList, newSystem);
}

void RezRaidMonitor::writeSnapshot() {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Dumping the new system config...\n");
  {
    // The build reads the live tree, which routines on other threads
    // rewrite under the guard (a firmware flash's read-back).
    StorlibGuardLock guard;
    configBuilder->build(newSystem.GetSystem(), progressCollection.get());
  }
  configBuilder->writeXML();
}

CIM_NAMESPACE_END
