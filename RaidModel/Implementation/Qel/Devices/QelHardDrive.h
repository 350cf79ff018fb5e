#pragma once
// QelHardDrive: a disk on a channel of a controller of the family. Its
// properties come from its attachment (QelPhysicalDeviceAttach), which also
// carries the device record that every controller call for the drive names;
// its drive operations go to the controller through the controller API.

#include <cstdint>
#include <functional>
#include <string>

#include "RaidModel/Interface/Devices/HardDrive.h"

STOR_NAMESPACE_BEGIN

class Addr;
class QelAdapter;
class QelBasicLogicalDrive;
class QelPhysicalDeviceAttach;

class QelHardDrive : public HardDrive {
 public:
  QelHardDrive(QelAdapter* adapter, Channel* channel, unsigned long deviceId, unsigned long long sizeInBlocks);
  // Replication copy on another controller and channel; no attachment.
  QelHardDrive(QelAdapter* adapter, Channel* channel, const QelHardDrive& other);
  ~QelHardDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;

  Ret scsiPassThruCommand(SCSICommand& command) override;
  Ret identifyDevice(bool on) override;
  Ret startDiskDiagnostic(EnumDiskDiagType type) override;
  Ret abortDiskDiagnostic() override;
  Ret getDiskDiagnosticProgress(DISK_DIAGNOSTIC_STATE& state) override;
  Ret getDiskDiagnosticResults(DISK_DIAGNOSTIC_STATE& state) override;
  Ret getProgress(Progress& progress) override;
  Ret getProgress(ProgressCollection& progress) override;
  // Drive state and setting changes (QelHardDriveOperations.cpp); each
  // changes the controller only, the next tree build shows the result.
  // 2 fails the partitions of the drive's used chunks, 5 returns the drive
  // to use; other states are refused.
  Ret setState(EnumPhysicalDeviceState state) override;
  Ret initializeHardDrive() override;
  Ret createJBOD() override;
  Ret deleteJBOD() override;
  Ret setWriteCacheEnable(bool on) override;
  Ret setPhysicalDriveCache(EnumHardDriveCacheMode mode) override;
  Ret downHardDrive(bool force) override;
  Ret startTask(EnumHardDriveTask task, char* text) override;
  // Tells the controller which SMART attribute holds the drive's wear level
  // (the three values go to the controller unchanged).
  Ret SetWearOutParams(unsigned long first, unsigned long second, unsigned long third) override;
  // Spare roles (QelHardDriveSpares.cpp): the drive object keeps its role
  // until the next tree build.
  Ret createGlobalHotSpare() override;
  Ret createCandidateHotSpare() override;
  Ret createAssignedHotSpare(LogicalDrive* logicalDrive) override;
  Ret createAssignedHotSpare(const AddrCollection& logicalDrives) override;
  Ret deleteHotSpare() override;
  Ret deleteAssignedHotSpare(const AddrCollection& logicalDrives) override;
  // ATA security and SMART information (QelHardDriveSecurity.cpp).
  // Passwords longer than 31 characters are refused (-2).
  Ret setATASecurePassword(const char* password) override;
  Ret clearATASecurePassword(const char* password) override;
  // One attribute (id in hexadecimal) of the controller's last SMART
  // statistics; -12 when the drive or the attribute is not in them.
  Ret getSmartInfoById(char* id, char* buffer, unsigned long& size) override;
  int32_t getPfaWarn() override;
  // Reads the caching mode page and sets writeCacheEnable from its WCE bit.
  virtual Ret GetWriteCacheSetting();
  virtual int getSCSIPowerManagementState();

  // Drive firmware download (QelHardDriveFirmware.cpp): WRITE BUFFER packets
  // for a SAS drive, ATA DOWNLOAD MICROCODE for a SATA drive, from an image
  // file read once per drive object and file name.
  Ret upgradeSASDriveFirmware(const char* fileName, unsigned long packetSize, unsigned char mode) override;
  Ret upgradeSATADriveFirmware(const char* fileName, unsigned long packetSize, unsigned char mode) override;
  Ret readDriveFirmwareFile(const char* fileName, Buffer& image) override;
  // Word index (0 to 255) of the drive's IDENTIFY DEVICE data.
  Ret GetSataIdentifyWord(unsigned long index, unsigned long* word) override;
  // The 8 firmware-revision bytes of the IDENTIFY data, as the drive stores them.
  virtual Ret GetSataIdentifyFirmware(char* revision);
  Ret flashSasHarddrive(const char* fileName, unsigned long packetSize, unsigned char mode);
  Ret flashSataHarddrive(const char* fileName, unsigned long packetSize, unsigned char mode);

  // The drive's attachment when it is the family's, else null.
  QelPhysicalDeviceAttach* attachment() const;

  QelAdapter* qelAdapter;  // not owned
  uint64_t numUsableBlocks = 0;
  uint64_t scsiID = 0;
  uint64_t scsiLUN = 0;
  uint64_t scsiDeviceType = 0;
  int32_t clusterState = 0;
  uint64_t disksetID = 0x7FFFFFFF;

 private:
  // The shape of a drive operation: inside the tracer, the attachment (-2
  // with missingText when there is none), a write handle, then call(handle,
  // attachment) whose REZ status other than 1 gives -5 with callText.
  using DeviceCall = std::function<unsigned int(void*, QelPhysicalDeviceAttach&)>;
  Ret deviceOperation(const char* traceName, const char* missingText, const char* callText, const DeviceCall& call);
  Ret ataPassword(const char* traceName, const char* password, bool set);
  QelBasicLogicalDrive* logicalBelowController(const Addr& address) const;
  bool prepareForSpare(void* handle, QelPhysicalDeviceAttach& attach, Ret& ret);
  bool failoverSpace(void* handle, QelPhysicalDeviceAttach& attach, const QelBasicLogicalDrive* logical,
                     unsigned int action, const char* callText, Ret& ret);
  bool protects(uint32_t containerNumber) const;
  // One disk-diagnostic call on a write handle, filling state.
  Ret diskDiagnostic(const char* traceName, unsigned int code, const char* callText, DISK_DIAGNOSTIC_STATE& state);
  // Fills the image buffer from the file as it is now; empties it when the
  // file cannot be read.
  Ret loadFirmwareImage(const char* fileName);
  Ret identifyData(SCSICommand& identify);
};

STOR_NAMESPACE_END
