// The controller's SAS side in its tree: its own PHYs (with the refresh of
// their error counters), its connector map turned into connector objects,
// and the number of expanders it sees.

#include <algorithm>
#include <cstring>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASConnector.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

STOR_NAMESPACE_BEGIN

namespace {

// A PHY identifier is one byte: no controller has more PHYs than that.
constexpr uint32_t kMaxPhys = 256;

// Connector map layout: counts, then the connector and the device entries.
constexpr size_t kDeviceCount = 4;
constexpr size_t kConnectorCount = 5;
constexpr size_t kConnectorEntries = 8;
// Per-connector lane bytes of the general information, indexed by the
// connector index, in the order of the connector's four lane masks.
constexpr size_t kLaneBytes[4] = {2792, 2784, 2800, 2808};
constexpr uint32_t kLaneByteCount = 8;

}  // namespace

uint32_t QelAdapter::sasPhyCount() const {
  const uint32_t ports = rezGeneralInfo.u32(GI_SAS_PORTS);
  const uint32_t phys = rezGeneralInfo.u32(GI_MAX_PORTS);
  if (ports == 0 || phys == 0) return 0;
  return std::min(phys, kMaxPhys);
}

void QelAdapter::initSasPhyInfo(Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::initSasPhyInfo()");
  const uint32_t count = sasPhyCount();
  for (uint32_t i = 0; i < count; ++i) {
    _REZ_SAS_PHY_ENTITY entity;
    std::memset(&entity, 0, sizeof entity);
    const unsigned int status = RezGetAdapterSasPhyInfo(hAdapter, i, &entity, 0);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetAdapterSasPhyInfo()", status)) continue;
    addSasPhy(entity, ret);
  }
}

void QelAdapter::addSasPhy(const _REZ_SAS_PHY_ENTITY& entity, Ret& ret) {
  auto* phy = new (std::nothrow) QelSASPhy(&entity);
  if (phy == nullptr) {
    QEL_RESOURCE_ERROR(ret, "new QelSASPhy()");
    return;
  }
  addChild(phy);
  sasPhyList.push_back(phy);
}

// The object of list position i when it carries the entity's PHY identifier,
// otherwise the first that does: after a failed read the list is shorter than
// the PHY numbers, and positions no longer name the same PHY.
void QelAdapter::applySasPhyErrorLog(uint32_t i, const _REZ_SAS_PHY_ENTITY& entity) {
  const unsigned long id = entity.bytes[20];
  auto carriesId = [id](const SASPhy* phy) {
    return phy != nullptr && phy->isInstanceOf("QelSASPhy") && phy->getPhyID() == id;
  };
  SASPhy* target = nullptr;
  if (i < sasPhyList.size() && carriesId(sasPhyList[i])) {
    target = sasPhyList[i];
  } else {
    auto found = std::find_if(sasPhyList.begin(), sasPhyList.end(), carriesId);
    if (found != sasPhyList.end()) target = *found;
  }
  if (target != nullptr) static_cast<QelSASPhy*>(target)->updateSASPhyErrorLogs(&entity);
}

Ret QelAdapter::updateControllerSASPhyErrorLogInfo() {
  return qelRunOperation("QelAdapter::updateControllerSASPhyErrorLogInfo()", [&](Ret& ret) {
    const uint32_t count = sasPhyCount();
    for (uint32_t i = 0; i < count; ++i) {
      _REZ_SAS_PHY_ENTITY entity;
      std::memset(&entity, 0, sizeof entity);
      const unsigned int status = RezGetAdapterSasPhyInfo(hAdapter, i, &entity, 1);
      if (!QEL_CALL_SUCCEEDED(ret, "RezGetAdapterSasPhyInfo()", status)) continue;
      applySasPhyErrorLog(i, entity);
    }
  });
}

Ret QelAdapter::getExpanderCount() {
  return qelRunOperation("QelAdapter::getExpanderCount()", [&](Ret& ret) {
    QEL_CALL_SUCCEEDED(ret, "RezGetExpanderCount()", RezGetExpanderCount(hAdapter, &numberOfExpanders));
  });
}

void QelAdapter::initConnectionMap(REZ_GENERAL_INFO2* info, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::initConnectionMap()");
  if (info == nullptr || (info->supportedOptions2() & OPTIONS2_CONNECTOR_MAP) == 0) return;
  unsigned int size = 0;
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetConnectorMapSize()", RezGetConnectorMapSize(hAdapter, &size))) return;
  if (size == 0) {
    QelTracePrintf("QelAdapter::initConnectionMap() - connector map size:%d", 0);
    return;
  }
  connectorMap.reset(new (std::nothrow) unsigned char[size]);
  connectorMapSize = 0;
  if (!connectorMap) {
    QEL_RESOURCE_ERROR(ret, "malloc(connMapSize)");
    return;
  }
  if (!QEL_CALL_SUCCEEDED(ret, "RezGetConnectorMap()", RezGetConnectorMap(hAdapter, connectorMap.get()))) {
    connectorMap.reset();
    return;
  }
  connectorMapSize = size;
  addConnectors(connectorMap.get(), size, *info, ret);
}

void QelAdapter::addConnectors(const unsigned char* map, size_t size, const REZ_GENERAL_INFO2& info, Ret& ret) {
  if (map == nullptr || size <= kConnectorCount) return;
  const size_t devices = map[kDeviceCount];
  const size_t connectors = map[kConnectorCount];
  connectorCount = static_cast<uint32_t>(connectors);
  // Entries that the map's size does not hold are not read.
  const size_t room = size > kConnectorEntries ? size - kConnectorEntries : 0;
  const size_t connectorsHeld = std::min(connectors, room / sizeof(rez_connector_info_struct));
  const size_t deviceStart = kConnectorEntries + connectors * sizeof(rez_connector_info_struct);
  const size_t devicesHeld =
      deviceStart < size ? std::min(devices, (size - deviceStart) / sizeof(rez_dev_info_struct)) : 0;

  for (size_t d = 0; d < devicesHeld; ++d) {
    rez_dev_info_struct device;
    std::memcpy(device.bytes, map + deviceStart + d * sizeof device, sizeof device);
    for (size_t c = 0; c < connectorsHeld; ++c) {
      rez_connector_info_struct connector;
      std::memcpy(connector.bytes, map + kConnectorEntries + c * sizeof connector, sizeof connector);
      if (connector.bytes[0] != device.bytes[4]) continue;
      // Lane bytes exist for connector indexes 0 to 7 only.
      const uint32_t x = connector.bytes[0];
      _CONNECTOR_SMART_HBA_INFO_STRUCT hba{};
      for (size_t w = 0; w < 4 && x < kLaneByteCount; ++w) hba.laneMasks[w] = info.u8(kLaneBytes[w] + x);
      auto* object = new (std::nothrow) QelSASConnector(&device, &connector, x < kLaneByteCount ? &hba : nullptr);
      if (object == nullptr) {
        QEL_RESOURCE_ERROR(ret, "new QelSASConnector()");
        continue;
      }
      addChild(object);
    }
  }
}

STOR_NAMESPACE_END
