#pragma once
// HardDrive: a disk (peripheral type 0). Beyond the physical device it holds
// its size and flags, its spare role, its place in an enclosure, and the links
// to logical drives: the chunks it provides, the logical drives it is a
// dedicated spare for and the connectors it hangs on. The disk operations
// answer "not supported" until the controller family overrides them.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/Buffer.h"
#include "RaidModel/Interface/Devices/EnumHardDrive.h"
#include "RaidModel/Interface/Devices/FreeSpaceVector.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

class AddrCollection;
class Chunk;
class LogicalDrive;
class Progress;
class ProgressCollection;

class HardDrive : public PhysicalDevice {
 public:
  // A dedicated spare's chunk starts here.
  static const unsigned long long kSpareChunkStart = 128;

  HardDrive();
  HardDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, unsigned long long size,
            EnumPhysicalDeviceState state, const char* vendor, const char* model, const char* serialNumber,
            const char* firmwareLevel, bool pfaError, EnumHardDriveCacheMode writeCacheEnable,
            bool writeCacheEnableSupported, bool selfTestSupported, bool osPartition, const char* fruNumber,
            bool pfaSupported);
  HardDrive(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  HardDrive(const HardDrive& other);
  HardDrive(Adapter* adapter, Channel* channel, const HardDrive& other);
  ~HardDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;

  virtual Ret readSector(unsigned long sector, unsigned long count, char** data);
  virtual Ret spin(bool on);
  virtual Ret format();
  virtual Ret setWriteCacheEnable(bool on);
  virtual Ret setPhysicalDriveCache(EnumHardDriveCacheMode mode);
  virtual Ret initializeHardDrive();
  virtual Ret downHardDrive(bool flag);
  virtual Ret startDiskDiagnostic(EnumDiskDiagType type);
  virtual Ret abortDiskDiagnostic();
  virtual Ret getDiskDiagnosticProgress(DISK_DIAGNOSTIC_STATE& state);
  virtual Ret getDiskDiagnosticResults(DISK_DIAGNOSTIC_STATE& state);
  virtual Ret startTask(EnumHardDriveTask task, char* argument);
  virtual Ret getProgress(Progress& progress);
  // Asks getProgress(Progress&) and adds the record when it succeeds.
  virtual Ret getProgress(ProgressCollection& progress);
  virtual int32_t getPfaWarn();
  virtual Ret createGlobalHotSpare();
  virtual Ret createAssignedHotSpare(const AddrCollection& logicalDrives);
  virtual Ret createAssignedHotSpare(LogicalDrive* logicalDrive);
  virtual Ret createCandidateHotSpare();
  virtual Ret deleteHotSpare();
  virtual Ret deleteAssignedHotSpare(const AddrCollection& logicalDrives);
  virtual Ret createJBOD();
  virtual Ret deleteJBOD();
  using PhysicalDevice::build;
  // Reads the drive's element with its chunks and PHYs.
  virtual void build(SimpleXmlParser& parser);
  virtual Ret upgradeSATADriveFirmware(const char* path, unsigned long mode, unsigned char flag);
  virtual Ret GetSataIdentifyWord(unsigned long word, unsigned long* value);
  virtual Ret upgradeSASDriveFirmware(const char* path, unsigned long mode, unsigned char flag);
  virtual Ret setATASecurePassword(const char* password);
  virtual Ret clearATASecurePassword(const char* password);
  virtual Ret getSmartInfoById(char* id, char* info, unsigned long& length);
  virtual Ret SetWearOutParams(unsigned long a, unsigned long b, unsigned long c);
  virtual Ret readDriveFirmwareFile(const char* path, Buffer& image);

  bool operator==(const HardDrive& other) const;
  bool operator!=(const HardDrive& other) const { return !(*this == other); }
  HardDrive& operator=(const HardDrive& other);

  uint64_t getSize() const { return size; }
  bool getPfaError() const { return pfaError; }
  bool getPfaSupported() const { return pfaSupported; }
  bool getPfaEnabled() const { return pfaEnabled; }
  EnumHardDriveCacheMode getWriteCacheEnable() const { return writeCacheEnable; }
  bool getWriteCacheEnableSupported() const { return writeCacheEnableSupported; }
  bool getOSPartitionInfo() const { return OSPartition; }
  bool getSelfTestSupported() const { return selfTestSupported; }
  EnumSpareType getSpareType() const { return spareType; }
  unsigned long getEnclosureID() const { return enclosureID; }
  unsigned long getSlotID() const { return slotID; }
  uint64_t getMaxUsableBlocks() const { return maxUsableBlocks; }
  void setSpareTypeProperty(EnumSpareType type) { spareType = type; }
  void setEnclosureID(unsigned long id) { enclosureID = id; }
  void setSlotID(unsigned long id) { slotID = id; }
  Buffer* getImageBuffer() { return &imageBuffer; }
  void setConnectorIDVec(int id) { connectorIDVec.push_back(id); }
  Chunk* getChunk(unsigned long i) const;
  LogicalDrive* getAssignedLogicalDrive(unsigned long i) const;
  std::vector<Chunk*> getChunkVector() const { return chunkVector; }
  unsigned long getAssignedLogicalDriveCount() const { return assignedLogicalDrives.size(); }
  const std::vector<int32_t>& getAssignedTo() const { return assignedTo; }
  const FreeSpaceVector& getFreeSpace() const { return freeSpace; }
  FreeSpaceVector& getFreeSpace() { return freeSpace; }

  // Makes the drive a dedicated spare of the logical drive, linking both ways
  // and adding the spare chunk below each.
  void addAssignedLogical(LogicalDrive* logicalDrive);
  // The logical-drive numbers of the placeholders that reading the XML left
  // in the dedicated-spare list, in order; the placeholders are deleted and
  // the list emptied.
  std::vector<unsigned long> takeAssignedPlaceholders();
  // Rebuilds the free-space list from the size (or count when not 0), the
  // controller's reserves and the drive's chunks.
  void InitFreeSpace(unsigned long long count);
  // The chunks of the controller's logical drives that lie on this drive.
  std::vector<Chunk*> getChunks();
  // The uncovered runs of sectors as new chunks owned by the caller.
  std::vector<Chunk*> enumerateHoles();
  std::vector<Chunk*> enumerateHolesFromHarddisk();
  // The longest hole (the first of equal ones), owned by the caller; null
  // when there is none.
  Chunk* getLargestHole();
  Chunk* getLargestHoleToCreateLogical();

  std::vector<Chunk*> chunkVector;
  std::vector<LogicalDrive*> assignedLogicalDrives;
  FreeSpaceVector freeSpace;
  uint64_t size;
  bool pfaError;
  EnumHardDriveCacheMode writeCacheEnable;
  bool writeCacheEnableSupported;
  bool selfTestSupported;
  bool OSPartition;
  bool pfaSupported;
  bool pfaEnabled;
  bool taskInProgress;
  EnumSpareType spareType;
  bool isCandidateSpare;
  bool jbod;
  bool rawDevice;
  uint64_t blockSize;
  unsigned long enclosureID;
  unsigned long slotID;
  bool temperatureIsSupported;
  int32_t recentTemperature;
  std::vector<int32_t> assignedTo;
  uint64_t pmState;
  uint64_t pmSupportedState;
  bool nonSpinning;
  bool VandrellCapable;
  bool VandrellAssigned;
  bool sataNCQEnabled;
  bool ataSecuritySupport;
  bool isOSPartitionPresent;
  bool multiLUNDevice;
  uint32_t numberOfLuns;
  uint64_t maxUsableBlocks;
  std::vector<int32_t> connectorIDVec;
  Buffer imageBuffer;
  // Blocks a configuration playback has planned on this drive so far; 0 when
  // the drive object is made or assigned.
  uint64_t plannedAllocation = 0;

 private:
  void initFields();
  void copyDriveFields(const HardDrive& other);
  void copySettings(const HardDrive& other);
  void readAssignedTo(const char* value);
  std::vector<Chunk*> holesOf(const std::vector<Chunk*>& chunks);
  // The placeholders this drive made while reading its element; it deletes
  // those still in its list.
  std::vector<LogicalDrive*> placeholders;
};

STOR_NAMESPACE_END
