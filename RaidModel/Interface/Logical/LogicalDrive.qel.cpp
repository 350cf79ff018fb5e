/*
 * Models one logical drive as a node of the RAID tree: its settings, its lists of chunks, provider
 * drives and spares, and its output to a Writer. The constructors start from setDefaults and then
 * overwrite what they take from their arguments or from a source. As chunks enter or leave the
 * subtree, descendantAdded and descendantRemoved keep the lists of plain pointers in step with it.
 * writeTo emits the full state, writeToXML a smaller user configuration, and both end with
 * writeVandrellAttributes. Device operations such as verify or rebuild answer RETURN_NOT_SUPPORTED
 * at this level.
 */
#include "RaidModel/Interface/Logical/LogicalDrive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Tree/AppendEntry.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// Default text of unixmountpoint, so that the attribute reads "none" instead of being empty.
const char kNoMountPoint[] = "none";

// Allocates the full capacity whatever the length of the text, so each buffer has the fixed size
// its constant promises. snprintf cuts longer text to capacity - 1 characters and terminates it;
// null gives empty text. The capacity must be at least 1 for the terminator to fit.
std::unique_ptr<char[]> newText(size_t capacity, const char* initial) {
  std::unique_ptr<char[]> text(new char[capacity]);
  std::snprintf(text.get(), capacity, "%s", initial != nullptr ? initial : "");
  return text;
}

// Removes every entry equal to node and keeps the order of the rest; a missing node changes
// nothing. The node is compared by raw address and not dereferenced, so a base pointer matches a
// derived entry only while the base sits at the start of the object.
template <typename T>
void eraseAll(std::vector<T*>& list, const void* node) {
  list.erase(std::remove_if(list.begin(), list.end(), [node](T* entry) { return entry == node; }), list.end());
}

// Removes the first match only, for lists that can name one provider several times: taking A out
// of A, A, B leaves A, B.
template <typename T>
void eraseOne(std::vector<T*>& list, const void* node) {
  auto it = std::find_if(list.begin(), list.end(), [node](T* entry) { return entry == node; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Fields a constructor does not take from its arguments or from a source.
void LogicalDrive::setDefaults() {
  // addr2 and the pointer lists are not touched here; they keep what their own construction gave
  // them.
  adapter = nullptr;
  array = nullptr;
  state = static_cast<EnumLogicalDeviceState>(0);
  // STORID_UNSET marks a value as absent, here and in the partner IDs below, because 0 could be a
  // real ID.
  subState = STORID_UNSET;
  raidLevel = RAID0;
  userSizeInput = false;
  size = 0;
  sizeUnit = 0;
  dataSpace = 0;
  paritySpace = 0;
  blockedAccess = false;
  writeCacheMode = static_cast<EnumLogicalDriveCacheMode>(0);
  readCacheMode = static_cast<EnumLogicalDriveCacheMode>(0);
  // The same code that writeToXML writes as its fixed initMethod.
  initMethod = static_cast<EnumInitMethod>(2);
  lastDriveInArray = false;
  OSPartition = false;
  hasPartition = static_cast<EnumLogicalDriveHasPartition>(0);
  stripeSize = static_cast<EnumStripeSize>(1);
  // Even an empty text gets a buffer, so the pointer is set after construction and writeTo emits
  // the attribute.
  driveLetter = newText(kDriveLetterSize, "");
  osDiskNumber = 0;
  uniqueID = 0;
  taskPriority = 0;
  bTaskInProgress = false;
  snapshotType = 0;
  snapshotBUMode = false;
  snapshotBUComplete = false;
  snapshotPartnerID = STORID_UNSET;
  snapshotCapacityUsed = 0;
  numMissingMembers = STORID_UNSET;
  unixmountpoint = newText(kUnixMountPointSize, kNoMountPoint);
  readCacheSetting = 0;
  writeCacheSetting = 0;
  morphType = static_cast<EnumLDMorphType>(0);
  morphPartnerID = STORID_UNSET;
  badBlockCount = 0;
  raid5EEState = STORID_UNSET;
  creationDateTime = LogicalDriveDateTime{0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0,
                                          0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  quickInit = false;
  unconfig = false;
  readOnly = false;
  locked = false;
  forcedOnline = false;
  noBuild = false;
  forceOnlineFlags = 0;
  blockSize = 0;
  pmEnabled = false;
  pmStandbyTimer = 0;
  pmOffTimer = 0;
  pmVerifyTimer = 0;
  pmState = static_cast<EnumLogicalDevicePMState>(0);
  vandrellPreferredSetting = 0;
  vandrellSetting = 0;
  vandrellWriteCachePreferredSetting = 0;
  vandrellWriteCacheSetting = 0;
  vandrellWCProtected = 0;
  vandrellWCNoBattery = 0;
  vandrellWCNonRedundant = 0;
  vandrellWriteCachePolicySetting = 9;
  isVandrell = false;
  name.clear();
}

LogicalDrive::LogicalDrive() {
  // A named local lives until the body ends; an unnamed temporary would be gone before setDefaults
  // runs.
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "LogicalDrive::LogicalDrive()");
  setDefaults();
}

// For a drive known only by its adapter and ID; state, RAID level and sizes stay at their
// defaults. The arguments must be stored after setDefaults, which resets adapter to null.
LogicalDrive::LogicalDrive(Adapter* adapterIn, STORID_T logicalDriveID) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "LogicalDrive::LogicalDrive(Adapter *, STORID_T, ...)");
  setDefaults();
  adapter = adapterIn;
  addr2.logicalDriveID = logicalDriveID;
}

// Takes exactly the values that operator== compares, so two drives built from the same arguments
// are equal. OSPartition is set on its own here and hasPartition stays 0; setHasPartitionProperty
// sets the two together.
LogicalDrive::LogicalDrive(Adapter* adapterIn, Array* arrayIn, unsigned long logicalDriveID,
                           EnumLogicalDeviceState stateIn, EnumRaidLevel raidLevelIn, unsigned long long dataSpaceIn,
                           unsigned long long paritySpaceIn, bool blockedAccessIn,
                           EnumLogicalDriveCacheMode writeCacheModeIn, bool lastDriveInArrayIn, bool osPartitionIn) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "LogicalDrive::LogicalDrive(Adapter *, Array *, ...)");
  setDefaults();
  adapter = adapterIn;
  array = arrayIn;
  addr2.logicalDriveID = logicalDriveID;
  state = stateIn;
  raidLevel = raidLevelIn;
  dataSpace = dataSpaceIn;
  paritySpace = paritySpaceIn;
  blockedAccess = blockedAccessIn;
  writeCacheMode = writeCacheModeIn;
  lastDriveInArray = lastDriveInArrayIn;
  OSPartition = osPartitionIn;
}

// A node of its own (RaidObject's copy would share the source's tree links);
// the lists, the name, the read-cache mode, the init method, the block size
// and the size request stay at their defaults.
LogicalDrive::LogicalDrive(const LogicalDrive& other) : RaidObject() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "LogicalDrive::LogicalDrive(const LogicalDrive &)");
  // Runs first so that the members the copy leaves out still have defined values.
  setDefaults();
  copySettings(other);
  // From here to forceOnlineFlags the fields belong to the copy constructor alone; an assignment
  // leaves the target's own values in place. A new field goes here or into copySettings, depending
  // on whether assignment should carry it.
  numMissingMembers = other.numMissingMembers;
  morphType = other.morphType;
  morphPartnerID = other.morphPartnerID;
  badBlockCount = other.badBlockCount;
  quickInit = other.quickInit;
  unconfig = other.unconfig;
  readOnly = other.readOnly;
  locked = other.locked;
  forcedOnline = other.forcedOnline;
  noBuild = other.noBuild;
  forceOnlineFlags = other.forceOnlineFlags;
  copyTextsFrom(other);
}

// What both the copy constructor and the assignment take over.
void LogicalDrive::copySettings(const LogicalDrive& other) {
  // Adapter and array are shared, not cloned: both drives point to the same objects afterwards.
  adapter = other.adapter;
  array = other.array;
  // Only this part of the address is taken over; the other parts of addr2 stay as they are in the
  // target.
  addr2.logicalDriveID = other.addr2.logicalDriveID;
  state = other.state;
  subState = other.subState;
  raidLevel = other.raidLevel;
  dataSpace = other.dataSpace;
  paritySpace = other.paritySpace;
  blockedAccess = other.blockedAccess;
  writeCacheMode = other.writeCacheMode;
  readCacheSetting = other.readCacheSetting;
  writeCacheSetting = other.writeCacheSetting;
  lastDriveInArray = other.lastDriveInArray;
  OSPartition = other.OSPartition;
  hasPartition = other.hasPartition;
  osDiskNumber = other.osDiskNumber;
  uniqueID = other.uniqueID;
  taskPriority = other.taskPriority;
  bTaskInProgress = other.bTaskInProgress;
  snapshotType = other.snapshotType;
  snapshotBUMode = other.snapshotBUMode;
  snapshotBUComplete = other.snapshotBUComplete;
  snapshotPartnerID = other.snapshotPartnerID;
  snapshotCapacityUsed = other.snapshotCapacityUsed;
  stripeSize = other.stripeSize;
  raid5EEState = other.raid5EEState;
  creationDateTime = other.creationDateTime;
  pmEnabled = other.pmEnabled;
  pmStandbyTimer = other.pmStandbyTimer;
  pmOffTimer = other.pmOffTimer;
  pmVerifyTimer = other.pmVerifyTimer;
  pmState = other.pmState;
  vandrellPreferredSetting = other.vandrellPreferredSetting;
  vandrellSetting = other.vandrellSetting;
  vandrellWriteCachePreferredSetting = other.vandrellWriteCachePreferredSetting;
  vandrellWriteCacheSetting = other.vandrellWriteCacheSetting;
  vandrellWCProtected = other.vandrellWCProtected;
  vandrellWCNoBattery = other.vandrellWCNoBattery;
  vandrellWCNonRedundant = other.vandrellWCNonRedundant;
  vandrellWriteCachePolicySetting = other.vandrellWriteCachePolicySetting;
  isVandrell = other.isVandrell;
}

// Copies the characters into fresh buffers, so a later edit of one drive's text does not show in
// the other. A source without a buffer yields the default text, empty or "none".
void LogicalDrive::copyTextsFrom(const LogicalDrive& other) {
  driveLetter = newText(kDriveLetterSize, other.driveLetter ? other.driveLetter.get() : "");
  unixmountpoint = newText(kUnixMountPointSize, other.unixmountpoint ? other.unixmountpoint.get() : kNoMountPoint);
}

// The body deletes none of the listed chunks or drives; the two text buffers are freed by their
// unique_ptr members.
LogicalDrive::~LogicalDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "LogicalDrive::~LogicalDrive()");
}

// Adapter and array are compared as pointers, so the same drive below two different Adapter
// objects is unequal. Name, stripe size, read-cache mode and the lists do not count. A fresh copy
// equals its source, since copySettings covers each field tested here.
bool LogicalDrive::operator==(const LogicalDrive& other) const {
  return adapter == other.adapter && array == other.array && addr2.logicalDriveID == other.addr2.logicalDriveID &&
         state == other.state && raidLevel == other.raidLevel && dataSpace == other.dataSpace &&
         paritySpace == other.paritySpace && blockedAccess == other.blockedAccess &&
         writeCacheMode == other.writeCacheMode && lastDriveInArray == other.lastDriveInArray &&
         OSPartition == other.OSPartition;
}

bool LogicalDrive::operator!=(const LogicalDrive& other) const { return !(*this == other); }

// Takes over settings only. The base assignment is not called, so this node keeps its place in the
// tree, and its lists, name, drive letter and mount point stay as well.
LogicalDrive& LogicalDrive::operator=(const LogicalDrive& other) {
  if (this == &other) return *this;
  copySettings(other);
  // Asks the getter instead of reading the source's field; the getter is not const, hence the
  // cast.
  readCacheMode = const_cast<LogicalDrive&>(other).getReadCacheMode();
  return *this;
}

// Tests its own name, then passes the question up to the base, so a LogicalDrive also answers to
// its base names. The null check guards strcmp. descendantRemoved asks for this exact string to
// recognise nested drives.
bool LogicalDrive::isInstanceOf(const char* className) const {
  if (className != nullptr && std::strcmp(className, "LogicalDrive") == 0) return true;
  return RaidObject::isInstanceOf(className);
}

const char* LogicalDrive::typeName() const { return "LogicalDrive"; }
const char* LogicalDrive::serializedName() const { return "LogicalDrive"; }

// Sets both fields together so that they agree: 1 makes OSPartition true, and another value clears
// an earlier true.
void LogicalDrive::setHasPartitionProperty(EnumLogicalDriveHasPartition value) {
  hasPartition = value;
  OSPartition = (value == 1);
}

// 1 overrides everything and 11-13 replace the state; 3 and 8 are base
// conditions that combine with the qualifiers 4 and 5 in either order.
void LogicalDrive::mergeStateProperty(EnumLogicalDeviceState reported) {
  // c keeps the state from before the report, and merged starts from it, so a code without a case
  // below, such as 2, changes nothing.
  const int c = state;
  int merged = c;
  switch (static_cast<int>(reported)) {
    // State 1 also persists: later reports of 3, 4, 5 or 8 leave it alone, and only 11 to 13
    // replace it.
    case 1:
      merged = 1;
      break;
    case 3:
      // 1 outranks the report, and 6 and 7 already contain 3. A qualifier that came earlier is
      // folded in: 4 followed by 3 gives 6, 5 followed by 3 gives 7. From other states, for
      // example 2 or 8, the result is plain 3.
      if (c == 1 || c == 6 || c == 7) {
        merged = c;
      } else if (c == 4) {
        merged = 6;
      } else if (c == 5) {
        merged = 7;
      } else {
        merged = 3;
      }
      break;
    case 4:
      // The tests read c, not merged, so at most one of them applies: 2 becomes 4, 3 becomes 6, 8
      // becomes 9. In other states, such as 0 or 5, the report is dropped.
      if (c == 2) merged = 4;
      if (c == 3) merged = 6;
      if (c == 8) merged = 9;
      break;
    case 5:
      // The same pattern for the second qualifier: 2 becomes 5, 3 becomes 7, 8 becomes 10.
      if (c == 2) merged = 5;
      if (c == 3) merged = 7;
      if (c == 8) merged = 10;
      break;
    case 8:
      // Replaces 0 and 2 only. A current 3 therefore stays 3, while 8 followed by 4 gives 9
      // through the case above.
      if (c == 0 || c == 2) merged = 8;
      break;
    case 11:
    case 12:
    case 13:
      merged = reported;
      break;
    default:
      break;
  }
  state = static_cast<EnumLogicalDeviceState>(merged);
}

// Files a chunk by its address at the moment it is added, so the address must be filled in before
// the chunk joins the tree; a later change does not move it to another list. A chunk with neither
// ID set is listed nowhere.
void LogicalDrive::descendantAdded(RaidObject* descendant) {
  RaidObject::descendantAdded(descendant);
  if (descendant == nullptr || !descendant->isInstanceOf("Chunk")) return;
  Chunk* chunk = static_cast<Chunk*>(descendant);
  const Addr2& address = chunk->getAddr2();
  // The device ID is tested first and the branch returns, so a chunk with both IDs set counts as a
  // hard-drive chunk only.
  if (address.deviceID != STORID_UNSET) {
    appendEntry(hardDriveChunks, chunk);
    if (HardDrive* drive = chunk->getProviderHardDrive()) appendEntry(hardDrives, drive);
    return;
  }
  if (address.logicalDriveID != STORID_UNSET) {
    appendEntry(logicalDriveChunks, chunk);
    // Adds one entry per chunk, even for a repeated provider: chunks on X, X and Y give X, X, Y.
    if (LogicalDrive* drive = chunk->getProviderLogical()) logicalDrives.push_back(drive);
  }
}

// A deleted chunk or nested drive leaves the lists, so that no list keeps a
// freed node; the provider listed for a deleted chunk goes with it.
void LogicalDrive::descendantRemoved(RaidObject* descendant) {
  RaidObject::descendantRemoved(descendant);
  if (descendant == nullptr) return;
  if (descendant->isInstanceOf("Chunk")) {
    Chunk* chunk = static_cast<Chunk*>(descendant);
    // Looks in the list instead of at the chunk's address, so it finds the chunk even if the
    // address changed. The provider is dropped only for a chunk that was listed; otherwise an
    // unlisted chunk could take away an entry that belongs to another one.
    if (std::find(hardDriveChunks.begin(), hardDriveChunks.end(), chunk) != hardDriveChunks.end()) {
      eraseAll(hardDriveChunks, chunk);
      // The provider is read at removal time, so the chunk must still know it when this method
      // runs.
      if (chunk->getProviderHardDrive() != nullptr) eraseOne(hardDrives, chunk->getProviderHardDrive());
    }
    if (std::find(logicalDriveChunks.begin(), logicalDriveChunks.end(), chunk) != logicalDriveChunks.end()) {
      eraseAll(logicalDriveChunks, chunk);
      // Only one entry goes, because other chunks may still use the same provider: X, X, Y becomes
      // X, Y.
      if (chunk->getProviderLogical() != nullptr) eraseOne(logicalDrives, chunk->getProviderLogical());
    }
    return;
  }
  if (descendant->isInstanceOf("LogicalDrive")) {
    // A nested drive that leaves takes all its entries with it, however many chunks it provided:
    // X, X, Y becomes Y.
    eraseAll(secondLevelLogicalDrives, descendant);
    eraseAll(logicalDrives, descendant);
  }
}

void LogicalDrive::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("state", state);
  writer->writeInt("subState", subState);
  writer->writeInt("raidLevel", raidLevel);
  writer->writeBlockT("dataSpace", dataSpace);
  writer->writeBlockT("paritySpace", paritySpace);
  writer->writeBool("blockedAccess", blockedAccess);
  writer->writeInt("writeCacheMode", writeCacheMode);
  writer->writeBool("lastDriveInArray", lastDriveInArray);
  writer->writeBool("OSPartition", OSPartition);
  writer->writeInt("hasPartition", hasPartition);
  writer->writeInt("stripeSize", stripeSize);
  writer->writeULong("BlockSize", blockSize);
  writer->writeInt("osDiskNumber", osDiskNumber);
  char unique[16];
  // Written as eight upper-case hex digits of the low 32 bits, so 0x1A2B becomes 00001A2B. Eight
  // digits and the terminator fit into the 16 bytes.
  std::snprintf(unique, sizeof(unique), "%08X", static_cast<unsigned int>(uniqueID & 0xFFFFFFFFu));
  writer->writeString("uniqueID", unique);
  writer->writeInt("taskPriority", taskPriority);
  writer->writeBool("bTaskInProgress", bTaskInProgress);
  writer->writeInt("snapshotType", snapshotType);
  // The snapshot details appear only for a nonzero type, so a reader has to treat them as
  // optional.
  if (snapshotType != 0) {
    writer->writeBool("snapshotBUMode", snapshotBUMode);
    writer->writeBool("snapshotBUComplete", snapshotBUComplete);
    writer->writeULong("snapshotPartnerID", snapshotPartnerID);
    writer->writeULong("snapshotCapacityUsed", snapshotCapacityUsed);
  }
  writer->writeInt("raid5EEState", raid5EEState);
  writer->writeInt("numMissingMembers", numMissingMembers);
  // Both morph attributes are left out at their defaults; their absence stands for type 0 and no
  // partner.
  if (morphType != 0) writer->writeInt("morphType", morphType);
  if (morphPartnerID != static_cast<int>(STORID_UNSET)) writer->writeInt("morphPartnerID", morphPartnerID);
  // getName is virtual and not const: a controller family may fetch the name.
  const char* text = const_cast<LogicalDrive*>(this)->getName();
  if (text != nullptr) writer->writeString("name", text);
  if (driveLetter) writer->writeString("driveLetter", driveLetter.get());
  if (unixmountpoint) writer->writeString("unixmountpoint", unixmountpoint.get());
  writer->writeBool("pmEnabled", pmEnabled);
  writer->writeULong("pmStandbyTimer", pmStandbyTimer);
  writer->writeULong("pmOffTimer", pmOffTimer);
  writer->writeULong("pmVerifyTimer", pmVerifyTimer);
  writer->writeULong("pmState", pmState);
  writeVandrellAttributes(writer);
}

// The cache-device settings that close both the full and the user
// configuration element.
void LogicalDrive::writeVandrellAttributes(Writer* writer) const {
  // Written only when true, so a missing attribute means false.
  if (isVandrell) writer->writeBool("isVandrell", true);
  writer->writeULong("vandrellPreferredSetting", vandrellPreferredSetting);
  writer->writeULong("vandrellSetting", vandrellSetting);
  writer->writeULong("vandrellWriteCachePreferredSetting", vandrellWriteCachePreferredSetting);
  writer->writeULong("vandrellWriteCacheSetting", vandrellWriteCacheSetting);
  writer->writeULong("vandrellWriteCachePolicySetting", vandrellWriteCachePolicySetting);
  writer->writeULong("vandrellWCProtected", vandrellWCProtected);
  // These two details are limited to drives with the flag set, whereas vandrellWCProtected above
  // is written either way.
  if (isVandrell) {
    writer->writeULong("vandrellWCNoBattery", vandrellWCNoBattery);
    writer->writeULong("vandrellWCNonRedundant", vandrellWCNonRedundant);
  }
}

void LogicalDrive::writeToXML(Writer* writer) const {
  RaidObject::writeToXML(writer);
  writer->writeInt("raidLevel", raidLevel);
  // Derived from dataSpace, not from the size field. 2048 units make one MB, as with 512-byte
  // blocks: 2097152 gives 1024. The division drops the remainder, so 2047 gives 0.
  writer->writeInt("size", static_cast<int>(static_cast<uint32_t>(dataSpace / 2048)));
  writer->writeString("sizeUnit", "MB");
  writer->writeInt("stripeSize", stripeSize);
  writer->writeInt("taskPriority", taskPriority);
  // A constant, whatever the initMethod member holds.
  writer->writeInt("initMethod", 2);
  const char* text = const_cast<LogicalDrive*>(this)->getName();
  if (text != nullptr) writer->writeString("name", text);
  writer->writeBool("pmEnabled", pmEnabled);
  writer->writeULong("pmStandbyTimer", pmStandbyTimer);
  writer->writeULong("pmOffTimer", pmOffTimer);
  writer->writeULong("pmVerifyTimer", pmVerifyTimer);
  // Spelled with a small b here but BlockSize in writeTo; attribute names are part of the output,
  // so a rename changes what readers find.
  writer->writeULong("blockSize", blockSize);
  writer->writeULong("pmState", pmState);
  writeVandrellAttributes(writer);
}

// The same index in getHardDrive and getHardDriveChunk need not belong together, since a chunk
// without a provider adds no drive.
HardDrive* LogicalDrive::getHardDrive(unsigned long i) const { return entryAt(hardDrives, i); }
Chunk* LogicalDrive::getHardDriveChunk(unsigned long i) const { return entryAt(hardDriveChunks, i); }
Chunk* LogicalDrive::getLogicalDriveChunk(unsigned long i) const { return entryAt(logicalDriveChunks, i); }
LogicalDrive* LogicalDrive::getLogicalDrive(unsigned long i) const { return entryAt(logicalDrives, i); }
HardDrive* LogicalDrive::getAssignedSpare(unsigned long i) const { return entryAt(assignedSpares, i); }

// The first of equally small chunks wins.
Chunk* LogicalDrive::getSmallestChunk() const {
  // Stays null when there are no hard-drive chunks; chunks provided by logical drives are not
  // considered. With 500, 300 and 300 sectors the second chunk is returned.
  Chunk* smallest = nullptr;
  for (Chunk* chunk : hardDriveChunks) {
    if (smallest == nullptr || chunk->getNumSector() < smallest->getNumSector()) smallest = chunk;
  }
  return smallest;
}

void LogicalDrive::addAssignedSpare(HardDrive* drive) {
  if (drive == nullptr) return;
  // Compares addresses, not pointers, so a second HardDrive object with an equal address is not
  // assigned again.
  for (HardDrive* spare : assignedSpares) {
    if (spare->getAddr2().IsEqual2(drive->getAddr2())) return;
  }
  // assignedSpares is not changed in this method; the assignment goes through the drive.
  drive->addAssignedLogical(this);
}

EnumLogicalDriveCacheMode LogicalDrive::getReadCacheMode() { return readCacheMode; }
EnumInitMethod LogicalDrive::getInitMethod() { return initMethod; }
Ret LogicalDrive::synchronize() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::verify() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::rebuild() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::getProgress(Progress&) { return Ret(RETURN_NOT_SUPPORTED); }

// Builds on the single-Progress overload and adds its result only on success. A failure leaves the
// collection as it was, and the caller gets the code in both cases.
Ret LogicalDrive::getProgress(ProgressCollection& collection) {
  Progress progress;
  Ret ret = getProgress(progress);
  if (ret.getReturn() == RETURN_SUCCESS) collection.add(progress);
  return ret;
}

Ret LogicalDrive::initialize() { return Ret(RETURN_NOT_SUPPORTED); }

// A null text is taken as the empty name rather than dereferenced.
Ret LogicalDrive::setName(const char* text) {
  // Changes only the name stored in this object.
  name = text != nullptr ? text : "";
  return Ret(RETURN_SUCCESS);
}

Ret LogicalDrive::setState(EnumLogicalDeviceState, EnumLogicalDeviceFOCmd, unsigned long) {
  return Ret(RETURN_NOT_SUPPORTED);
}
Ret LogicalDrive::containerSwapDrives() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setBootable(bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setCache(EnumLogicalDriveCacheMode, EnumLogicalDriveCacheMode) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::initializeLogicalDrive(EnumInitMethod, EnumPriorityLevel) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::deleteLogicalDrive() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::identifyDevice(bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setBlockedAccess(bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setTaskPriority(unsigned long, EnumPriorityLevel) { return Ret(RETURN_NOT_SUPPORTED); }
// The pointer leads into the name member: it is never null here, but it goes stale when setName
// changes the name or the drive is destroyed. Callers that keep the text must copy it.
const char* LogicalDrive::getName() { return name.c_str(); }
Ret LogicalDrive::increaseSize(const std::vector<ChunkSpec>&, EnumPriorityLevel) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setStripeSize(EnumStripeSize) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::modify(const LogicalDriveSpec&) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::isVandrellHasDirtyData() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::createSnapshot(const Addr&, bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::removeSnapshot() { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setPMEnabled(bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setPMTimers(unsigned long, unsigned long, unsigned long) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setVandrellPreferredCache(EnumVandrellPreferredSetting) { return Ret(RETURN_NOT_SUPPORTED); }
Ret LogicalDrive::setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting,
                                                 EnumVandrellWriteCachePolicySetting) {
  return Ret(RETURN_NOT_SUPPORTED);
}
// Neither adds nor clears anything, so entries already in the vector stay.
void LogicalDrive::getSecondLevelVectorInfo(std::vector<QelLogicalDriveInfo*>&) {}

STOR_NAMESPACE_END
