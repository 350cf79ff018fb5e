// A drive's SAS ports (LP arrays, one entry per PHY), its device-type code,
// and its SMART flags, package type and dedicated-spare list.
#include <string>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/DriveAttachmentFacts.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Describes a drive's ports and its SMART state. insertPhyInfo turns the device's PHYs into
// parallel arrays in which one position stands for one PHY, and takes port class and speed from
// the attachment facts, which hold for the whole device. insertDiskSmartDetails adds flags that
// only a HardDrive can answer, plus the logical drives a dedicated spare protects. Both only add
// to the instance, so the caller empties it first.
ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kAtaStorageDevice = 2;
constexpr uint32_t kSasStorageDevice = 3;
constexpr unsigned kSpeedShift = 23;
constexpr int kDedicatedSpare = 2;

struct PortKind {
  const char* className;
  unsigned short portType;
};

// Chooses class name and port type together so that they always match: storage type 2 gives the
// ATA port with 92, type 3 the SAS port with 94. Any other type, or no attachment, gives unknown
// with 0.
PortKind portKindOf(const DriveAttachmentFacts& facts) {
  if (!facts.has) return {"unknown", 0};
  switch (facts.rezStorageDeviceType) {
    case kAtaStorageDevice:
      return {"QEL_DiskDriveATAPort", 92};
    case kSasStorageDevice:
      return {"QEL_DiskDriveSASPort", 94};
    default:
      return {"unknown", 0};
  }
}

}  // namespace

void insertPhyInfo(STORLIB_NS::PhysicalDevice* device, rezCIMInstanceWrapper& instance) {
  const DriveAttachmentFacts facts = attachmentFactsOf(device);
  const PortKind kind = portKindOf(facts);
  // Widened to 64 bits before the shift, as ordinary speeds outgrow 32 bits: 6000 becomes 6000 x
  // 8388608 = 50331648000. Without an attachment the speed is 0.
  const unsigned long long speed = static_cast<unsigned long long>(facts.rezNegotiatedSpeedInMbps) << kSpeedShift;
  const STORLIB_NS::Addr& address = device->getAddr2();
  const int controllerId = static_cast<int>(address.getAdapterID());
  const std::string systemName = formatName("qelController_%d", controllerId);

  std::vector<std::string> permanent, attachedAddress, systemClass, system, creationClass, deviceId;
  std::vector<unsigned short> attachedType, portType, negotiated;
  std::vector<unsigned long long> speeds;
  for (unsigned long i = 0; i < device->getSASPhyCount(); ++i) {
    STORLIB_NS::SASPhy* phy = device->getSASPhy(i);
    // A null PHY is skipped before anything is pushed, so the arrays stay equally long. Every push
    // below must remain unconditional for the same reason.
    if (phy == nullptr) continue;
    permanent.push_back(phy->getSASaddress());
    attachedType.push_back(static_cast<unsigned short>(phy->attachedDeviceType));
    attachedAddress.push_back(phy->getAttachedSASaddress());
    systemClass.push_back("QEL_ControllerComputerSystem");
    system.push_back(systemName);
    portType.push_back(kind.portType);
    negotiated.push_back(static_cast<unsigned short>(phy->negPhyLinkRate));
    creationClass.push_back(kind.className);
    // Uses the PHY's own ID, not the loop index, so names do not shift when a null PHY is skipped.
    // PHY 1 of drive 0_1_12 becomes 0_1_12_1.
    deviceId.push_back(formatName("%d_%d_%d_%d", controllerId, static_cast<int>(address.getChannelID()),
                                  static_cast<int>(address.getDeviceID()), static_cast<int>(phy->getPhyID())));
    // The facts hold a single speed per device, so each PHY repeats it; the link rate pushed above
    // is the PHY's own.
    speeds.push_back(speed);
  }

  // The code follows the object's class. A device that is neither class gets no DDDeviceType row.
  if (device->isInstanceOf("HardDrive")) {
    instance.rezAddProp("DDDeviceType", static_cast<unsigned short>(0), false, false);
  } else if (device->isInstanceOf("TapeDrive")) {
    instance.rezAddProp("DDDeviceType", static_cast<unsigned short>(1), false, false);
  }
  // The arrays are passed on even when the device has no PHYs, in which case all of them are
  // empty.
  instance.rezAddProp("LPPermanentAddress", permanent, false, false);
  instance.rezAddProp("LPAttachedDeviceType", attachedType, false, false);
  instance.rezAddProp("LPAttachedSASAddress", attachedAddress, false, false);
  instance.rezAddProp("LPSystemCreationClassName", systemClass, true, false);
  instance.rezAddProp("LPSystemName", system, true, false);
  instance.rezAddProp("LPPortType", portType, false, false);
  instance.rezAddProp("LPNegotiatedSpeedType", negotiated, false, false);
  instance.rezAddProp("LPCreationClassName", creationClass, false, false);
  instance.rezAddProp("LPDeviceID", deviceId, true, false);
  instance.rezAddProp("LPSpeed", speeds, false, false);
}

void insertDiskSmartDetails(STORLIB_NS::HardDrive* drive, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp("DDPfaSupported", drive->getPfaSupported(), false, false);
  instance.rezAddProp("DDPfaEnabled", drive->getPfaEnabled(), false, false);
  instance.rezAddProp("DDSmarterrorFlag", drive->getPfaError(), false, false);
  instance.rezAddProp("DDSmartWarnings", static_cast<unsigned int>(drive->getPfaWarn()), false, false);
  // The same package type that addOtherDeviceDefaults gives devices that are not hard drives; the
  // two places have to agree.
  instance.rezAddProp("PPPackageType", static_cast<unsigned short>(15), false, false);
  // Only a dedicated spare goes on to the list. Other drives get no dedicatedVector property,
  // which differs from a dedicated spare with no logical drives, whose list is empty.
  if (static_cast<int>(drive->getSpareType()) != kDedicatedSpare) return;
  std::vector<unsigned short> protectedDrives;
  for (unsigned long i = 0; i < drive->getAssignedLogicalDriveCount(); ++i) {
    STORLIB_NS::LogicalDrive* logicalDrive = drive->getAssignedLogicalDrive(i);
    if (logicalDrive == nullptr) continue;
    // Logical drive IDs are narrowed to 16 bits to fit the array property.
    protectedDrives.push_back(static_cast<unsigned short>(logicalDrive->getAddr2().getLogicalDriveID()));
  }
  instance.rezAddProp("dedicatedVector", protectedDrives, false, false);
}

ACCESS_NAMESPACE_END
