/*
 * Models a disk as a node of the controller tree: it is built empty, from given values, from XML
 * or as a copy, then linked to spares and chunks and written out again. XML reading fills the
 * attribute list and the child chunks first and sets the fields from the attributes afterwards.
 * The logical drives named in the spare attribute start as placeholders that the drive owns until
 * they are taken out or the drive is destroyed. Free space and holes are worked out from the same
 * sector size, but from different chunk sources: the drive's children, its chunk vector, or the
 * controller's logical drives.
 */
#include "RaidModel/Interface/Devices/HardDrive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlPendingAttributes.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/AppendEntry.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

Ret notSupported() { return Ret(RETURN_NOT_SUPPORTED); }

// " name=\"a,b,c\"" for the raw writer.
std::string idListAttribute(const char* name, const std::vector<int32_t>& ids) {
  // The leading space parts the attribute from the one before it. With the name assignedTo and the
  // ids 3 and 7 the result is a space followed by assignedTo="3,7". The text goes out through the
  // raw writer call, which suits it because it holds only digits, signs and commas. Callers skip
  // empty lists, so no empty attribute is written.
  std::string text = " ";
  text += name;
  text += "=\"";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(ids[i]);
  }
  text += '"';
  return text;
}

}  // namespace

HardDrive::HardDrive()
    : PhysicalDevice(nullptr, nullptr, 0, DEVICE_TYPE_DIRECT_ACCESS, "", "", "", "", DEVICE_STATE_0, "") {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "HardDrive::HardDrive()");
  // The fields have no initializers in the class, apart from plannedAllocation, so each
  // constructor must reach initFields, directly or by delegation, before a field is read.
  initFields();
}

HardDrive::HardDrive(Adapter* adapterIN, Channel* channelIN, unsigned long deviceID, unsigned long long sizeIN,
                     EnumPhysicalDeviceState stateIN, const char* vendorIN, const char* modelIN,
                     const char* serialNumberIN, const char* firmwareLevelIN, bool pfaErrorIN,
                     EnumHardDriveCacheMode writeCacheEnableIN, bool writeCacheEnableSupportedIN,
                     bool selfTestSupportedIN, bool osPartition, const char* fruNumberIN, bool pfaSupportedIN)
    : PhysicalDevice(adapterIN, channelIN, deviceID, DEVICE_TYPE_DIRECT_ACCESS, vendorIN, modelIN, serialNumberIN,
                     firmwareLevelIN, stateIN, fruNumberIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "HardDrive::HardDrive(Adapter *, ...)");
  // Must come before the assignments below; run after them it would put the defaults back over the
  // caller's values.
  initFields();
  size = sizeIN;
  pfaError = pfaErrorIN;
  writeCacheEnable = writeCacheEnableIN;
  writeCacheEnableSupported = writeCacheEnableSupportedIN;
  selfTestSupported = selfTestSupportedIN;
  OSPartition = osPartition;
  pfaSupported = pfaSupportedIN;
}

// Delegating to the default constructor gives each field a defined value first, which matters
// because build leaves a field alone when its attribute is absent.
HardDrive::HardDrive(Adapter* adapterIN, Channel* channelIN, SimpleXmlParser& parser) : HardDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "HardDrive::HardDrive(Adapter *, Channel *, SimpleXmlParser &)");
  adapter = adapterIN;
  channel = channelIN;
  attributeList.setInitElements(44);
  // The delegated constructor has already finished when build runs, so an exception leaving this
  // body also runs the destructor. Emptying the placeholder list here means the destructor finds
  // nothing left to delete, and no placeholder is freed twice.
  try {
    build(parser);
  } catch (...) {
    discardChildren();
    takeAssignedPlaceholders();
    throw;
  }
}

// Keeps the source's adapter and channel; the next constructor does the copying and can also place
// the copy under another controller.
HardDrive::HardDrive(const HardDrive& other) : HardDrive(other.adapter, other.channel, other) {}

HardDrive::HardDrive(Adapter* adapterIN, Channel* channelIN, const HardDrive& other)
    : PhysicalDevice(adapterIN, channelIN, other.addr2.deviceID, DEVICE_TYPE_DIRECT_ACCESS, other.vendor, other.model,
                     other.serialNumber, other.firmwareLevel, other.state, other.fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "HardDrive::HardDrive(const HardDrive &)");
  // Defaults first, then the copy, so that the members copyDriveFields leaves out still hold
  // defined values.
  initFields();
  copyDriveFields(other);
}

HardDrive::~HardDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "HardDrive::~HardDrive()");
  // Only the placeholders are this drive's own. The real logical drives in
  // the assigned list may already be gone when a whole tree is released, so
  // they are not touched here.
  for (LogicalDrive* placeholder : placeholders) delete placeholder;
}

// A new field without an initializer in the class has to be added here, and also to copySettings
// or copyDriveFields if copies should carry it. STORID_UNSET marks an enclosure or slot that is
// not known; writeToXML tests for it.
void HardDrive::initFields() {
  size = 0;
  pfaError = false;
  writeCacheEnable = static_cast<EnumHardDriveCacheMode>(4);
  writeCacheEnableSupported = false;
  selfTestSupported = false;
  OSPartition = false;
  pfaSupported = false;
  pfaEnabled = false;
  taskInProgress = false;
  spareType = SPARE_TYPE_NONE;
  isCandidateSpare = false;
  jbod = false;
  rawDevice = false;
  blockSize = 0;
  enclosureID = STORID_UNSET;
  slotID = STORID_UNSET;
  temperatureIsSupported = false;
  recentTemperature = 0;
  pmState = 0;
  pmSupportedState = 0;
  nonSpinning = false;
  VandrellCapable = false;
  VandrellAssigned = false;
  sataNCQEnabled = false;
  ataSecuritySupport = false;
  isOSPartitionPresent = false;
  multiLUNDevice = false;
  numberOfLuns = 0;
  maxUsableBlocks = 0;
}

// The copy constructors' share: taskInProgress, maxUsableBlocks, the lists
// and the buffer keep their initial values.
void HardDrive::copyDriveFields(const HardDrive& other) {
  copySettings(other);
  // Running out of memory here does not fail the copy: the spare list is emptied, the error is
  // logged and the remaining fields are still copied.
  try {
    assignedTo = other.assignedTo;
  } catch (const std::bad_alloc&) {
    assignedTo.clear();
    StorErrorPrintf(getStorLibType(), __FILE__, __LINE__,
                    "*** Resource Error: pSpareList = new int[spareListSize]; ***");
  }
  isCandidateSpare = other.isCandidateSpare;
  pmState = other.pmState;
  pmSupportedState = other.pmSupportedState;
  nonSpinning = other.nonSpinning;
  VandrellCapable = other.VandrellCapable;
  VandrellAssigned = other.VandrellAssigned;
  sataNCQEnabled = other.sataNCQEnabled;
  ataSecuritySupport = other.ataSecuritySupport;
  isOSPartitionPresent = other.isOSPartitionPresent;
  temperatureIsSupported = other.temperatureIsSupported;
  recentTemperature = other.recentTemperature;
  multiLUNDevice = other.multiLUNDevice;
  numberOfLuns = other.numberOfLuns;
}

// What both the copy constructors and the assignment take over.
void HardDrive::copySettings(const HardDrive& other) {
  // A field added here is carried by assignment as well as by copy construction; one added to
  // copyDriveFields is carried by copy construction only.
  size = other.size;
  pfaError = other.pfaError;
  writeCacheEnable = other.writeCacheEnable;
  writeCacheEnableSupported = other.writeCacheEnableSupported;
  selfTestSupported = other.selfTestSupported;
  OSPartition = other.OSPartition;
  pfaSupported = other.pfaSupported;
  pfaEnabled = other.pfaEnabled;
  spareType = other.spareType;
  enclosureID = other.enclosureID;
  slotID = other.slotID;
  jbod = other.jbod;
  rawDevice = other.rawDevice;
  blockSize = other.blockSize;
}

bool HardDrive::operator==(const HardDrive& other) const {
  // Equality covers the device part and these six settings. Spare role, enclosure place, chunks
  // and links do not count, so two drives that differ only in spareType compare equal as far as
  // this class is concerned.
  return PhysicalDevice::operator==(other) && size == other.size && pfaError == other.pfaError &&
         writeCacheEnable == other.writeCacheEnable && writeCacheEnableSupported == other.writeCacheEnableSupported &&
         selfTestSupported == other.selfTestSupported && OSPartition == other.OSPartition;
}

HardDrive& HardDrive::operator=(const HardDrive& other) {
  if (this == &other) return *this;
  // The device part is assigned first, then the shared settings. The chunk vector, the assigned
  // logical drives, the placeholders and assignedTo are not assigned by this class, so ownership
  // of placeholders never passes from one drive to another.
  PhysicalDevice::operator=(other);
  copySettings(other);
  plannedAllocation = 0;
  return *this;
}

bool HardDrive::isInstanceOf(const char* name) const {
  // Answers for its own name first, then lets the base class test its names, so a drive is also
  // recognised as the kinds it derives from.
  if (isClassName(name, "HardDrive")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* HardDrive::typeName() const { return "HardDrive"; }
const char* HardDrive::serializedName() const { return "HardDrive"; }

Ret HardDrive::readSector(unsigned long, unsigned long, char**) { return notSupported(); }
Ret HardDrive::spin(bool) { return notSupported(); }
Ret HardDrive::format() { return notSupported(); }
Ret HardDrive::setWriteCacheEnable(bool) { return notSupported(); }
Ret HardDrive::setPhysicalDriveCache(EnumHardDriveCacheMode) { return notSupported(); }
Ret HardDrive::initializeHardDrive() { return notSupported(); }
Ret HardDrive::downHardDrive(bool) { return notSupported(); }
Ret HardDrive::startDiskDiagnostic(EnumDiskDiagType) { return notSupported(); }
Ret HardDrive::abortDiskDiagnostic() { return notSupported(); }
Ret HardDrive::getDiskDiagnosticProgress(DISK_DIAGNOSTIC_STATE&) { return notSupported(); }
Ret HardDrive::getDiskDiagnosticResults(DISK_DIAGNOSTIC_STATE&) { return notSupported(); }
Ret HardDrive::startTask(EnumHardDriveTask, char*) { return notSupported(); }
Ret HardDrive::getProgress(Progress&) { return notSupported(); }
// Returns a plain number instead of a Ret, so the default is 0 and not the "not supported" answer
// of its neighbours.
int32_t HardDrive::getPfaWarn() { return 0; }
Ret HardDrive::createGlobalHotSpare() { return notSupported(); }
Ret HardDrive::createAssignedHotSpare(const AddrCollection&) { return notSupported(); }
Ret HardDrive::createAssignedHotSpare(LogicalDrive*) { return notSupported(); }
Ret HardDrive::createCandidateHotSpare() { return notSupported(); }
Ret HardDrive::deleteHotSpare() { return notSupported(); }
Ret HardDrive::deleteAssignedHotSpare(const AddrCollection&) { return notSupported(); }
Ret HardDrive::createJBOD() { return notSupported(); }
Ret HardDrive::deleteJBOD() { return notSupported(); }
Ret HardDrive::upgradeSATADriveFirmware(const char*, unsigned long, unsigned char) { return notSupported(); }
Ret HardDrive::GetSataIdentifyWord(unsigned long, unsigned long*) { return notSupported(); }
Ret HardDrive::upgradeSASDriveFirmware(const char*, unsigned long, unsigned char) { return notSupported(); }
Ret HardDrive::setATASecurePassword(const char*) { return notSupported(); }
Ret HardDrive::clearATASecurePassword(const char*) { return notSupported(); }
Ret HardDrive::getSmartInfoById(char*, char*, unsigned long&) { return notSupported(); }
Ret HardDrive::SetWearOutParams(unsigned long, unsigned long, unsigned long) { return notSupported(); }
Ret HardDrive::readDriveFirmwareFile(const char*, Buffer&) { return notSupported(); }

Ret HardDrive::getProgress(ProgressCollection& progress) {
  Progress record;
  // The call is virtual, so a family that overrides only the single-record version also changes
  // what this one collects. With the default version the answer is "not supported" and the
  // collection stays as it was.
  Ret ret = getProgress(record);
  if (ret.getReturn() == 0) progress.add(record);
  return ret;
}

Chunk* HardDrive::getChunk(unsigned long i) const { return entryAt(chunkVector, i); }

LogicalDrive* HardDrive::getAssignedLogicalDrive(unsigned long i) const {
  return entryAt(assignedLogicalDrives, i);
}

void HardDrive::descendantAdded(RaidObject* d) {
  PhysicalDevice::descendantAdded(d);
  // Of the added nodes only chunks are kept. Within this code chunkVector grows only here, so it
  // follows the tree and should not be filled by hand as well.
  if (d != nullptr && d->isInstanceOf("Chunk")) appendEntry(chunkVector, static_cast<Chunk*>(d));
}

void HardDrive::descendantRemoved(RaidObject* d) {
  PhysicalDevice::descendantRemoved(d);
  // Only addresses are compared and the node is not asked for its class here. A node that is not
  // in the list matches nothing and leaves it unchanged.
  const void* node = d;
  chunkVector.erase(std::remove_if(chunkVector.begin(), chunkVector.end(),
                                   [node](Chunk* c) { return static_cast<const void*>(c) == node; }),
                    chunkVector.end());
}

void HardDrive::writeTo(Writer* writer) const {
  PhysicalDevice::writeTo(writer);
  writer->writeBlockT("size", size);
  writer->writeBool("pfaError", pfaError);
  writer->writeBool("pfaSupported", pfaSupported);
  writer->writeBool("pfaEnabled", pfaEnabled);
  writer->writeInt("writeCacheEnable", writeCacheEnable);
  writer->writeBool("writeCacheEnableSupported", writeCacheEnableSupported);
  writer->writeBool("selfTestSupported", selfTestSupported);
  writer->writeBool("OSPartition", OSPartition);
  writer->writeInt("spareType", spareType);
  writer->writeBool("jbod", jbod);
  writer->writeBool("rawDevice", rawDevice);
  if (!assignedTo.empty()) writer->writeRawString(idListAttribute("assignedTo", assignedTo).c_str());
  if (!connectorIDVec.empty()) writer->writeRawString(idListAttribute("connectorIDVec", connectorIDVec).c_str());
  // Written even when unset, unlike in writeToXML, and narrowed to int for the writer.
  writer->writeInt("enclosureID", static_cast<int>(enclosureID));
  writer->writeInt("slotID", static_cast<int>(slotID));
  writer->writeBool("multiLUNDevice", multiLUNDevice);
  writer->writeUInt("numberOfLuns", numberOfLuns);
  writer->writeBool("temperatureIsSupported", temperatureIsSupported);
  writer->writeInt("recentTemperature", recentTemperature);
}

// Writes a smaller set than writeTo: the error, self-test, partition, connector, LUN and
// temperature fields are not added here, and unset enclosure and slot numbers are left out.
void HardDrive::writeToXML(Writer* writer) const {
  PhysicalDevice::writeToXML(writer);
  writer->writeBlockT("size", size);
  writer->writeInt("writeCacheEnable", writeCacheEnable);
  writer->writeBool("writeCacheEnableSupported", writeCacheEnableSupported);
  writer->writeInt("spareType", spareType);
  writer->writeBool("jbod", jbod);
  writer->writeBool("rawDevice", rawDevice);
  if (!assignedTo.empty()) writer->writeRawString(idListAttribute("assignedTo", assignedTo).c_str());
  if (enclosureID != STORID_UNSET) writer->writeULong("enclosureID", enclosureID);
  if (slotID != STORID_UNSET) writer->writeULong("slotID", slotID);
}

namespace {

// The attributes a hard drive reads, after those of every device.
enum HardDriveAttribute : unsigned int {
  // Numbering goes on from the device attributes so that one index space serves both. The order
  // must match the name list in hardDriveAttributeTable: the first entry here stands for "size",
  // the last for "blockSize". Inserting in one place only would shift the later attributes onto
  // the wrong fields.
  kDriveSize = PhysicalDevice::deviceAttributeCount,
  kPfaError,
  kPfaSupported,
  kPfaEnabled,
  kWriteCacheEnable,
  kWriteCacheEnableSupported,
  kSelfTestSupported,
  kDriveOSPartition,
  kSpareType,
  kAssignedTo,
  kIsCandidateSpare,
  kTaskInProgress,
  kDriveEnclosureID,
  kDriveSlotID,
  kJbod,
  kRawDevice,
  kNonSpinning,
  kVandrellCapable,
  kVandrellAssigned,
  kMaxUsableBlocks,
  kDriveBlockSize,
};

const XmlAttributeTable& hardDriveAttributeTable() {
  // A function-local static is built once, at the first call, and then shared by all drives that
  // are read.
  static const XmlAttributeTable table(
      PhysicalDevice::deviceAttributeTable(),
      {"size", "pfaError", "pfaSupported", "pfaEnabled", "writeCacheEnable", "writeCacheEnableSupported",
       "selfTestSupported", "OSPartition", "spareType", "assignedTo", "isCandidateSpare", "taskInProgress",
       "enclosureID", "slotID", "jbod", "rawDevice", "nonSpinning", "VandrellCapable", "VandrellAssigned",
       "maxUsableBlocks", "blockSize"});
  return table;
}

}  // namespace

void HardDrive::build(SimpleXmlParser& parser) {
  // Set up before the element is read, because the reading fills it and the value lookup below
  // needs its name lengths.
  XmlPendingAttributes pending(attributeList);
  readDeviceElement(
      parser, "HardDrive", true,
      [this](SimpleXmlParser& p) {
        // The first letter is checked ahead of the full comparison to reject other elements
        // cheaply. Returning false tells the reader that this handler did not take the element.
        if (p.elementName[0] != 'C' || std::strcmp(p.elementName, "Chunk") != 0) return false;
        // The chunk reads itself from the parser and becomes a child of this drive; there is no
        // logical drive to give it yet, hence the null.
        addChild(new Chunk(this, nullptr, p));
        return true;
      },
      pending);
  // The attributes are looked up only after the whole element, with its children, has been read.
  const XmlAttributeValues v(hardDriveAttributeTable(), attributeList, pending.nameLengths());
  applyDeviceAttributes(v);
  // Each field is set only when its attribute was present, so a missing one keeps the value it had
  // before, which is the default for a drive just constructed.
  if (v.has(kDriveSize)) size = v.asU64(kDriveSize);
  if (v.has(kPfaError)) pfaError = v.asBool(kPfaError);
  if (v.has(kPfaSupported)) pfaSupported = v.asBool(kPfaSupported);
  if (v.has(kPfaEnabled)) pfaEnabled = v.asBool(kPfaEnabled);
  if (v.has(kWriteCacheEnable)) writeCacheEnable = static_cast<EnumHardDriveCacheMode>(v.asLong(kWriteCacheEnable));
  if (v.has(kWriteCacheEnableSupported)) writeCacheEnableSupported = v.asBool(kWriteCacheEnableSupported);
  if (v.has(kSelfTestSupported)) selfTestSupported = v.asBool(kSelfTestSupported);
  if (v.has(kDriveOSPartition)) OSPartition = v.asBool(kDriveOSPartition);
  if (v.has(kSpareType)) spareType = static_cast<EnumSpareType>(v.asLong(kSpareType));
  // This fills the list of assigned logical drives with placeholders and leaves the member
  // assignedTo alone; addAssignedLogical is what adds numbers to that one.
  if (v.has(kAssignedTo)) readAssignedTo(v.text(kAssignedTo));
  // Only the exact text "true" counts for this flag and the next; "TRUE" or "1" gives false.
  if (v.has(kIsCandidateSpare)) isCandidateSpare = std::strcmp(v.text(kIsCandidateSpare), "true") == 0;
  if (v.has(kTaskInProgress)) taskInProgress = std::strcmp(v.text(kTaskInProgress), "true") == 0;
  if (v.has(kDriveEnclosureID)) enclosureID = v.asULong(kDriveEnclosureID);
  if (v.has(kDriveSlotID)) slotID = v.asULong(kDriveSlotID);
  if (v.has(kJbod)) jbod = v.asBool(kJbod);
  if (v.has(kRawDevice)) rawDevice = v.asBool(kRawDevice);
  if (v.has(kNonSpinning)) nonSpinning = v.asBool(kNonSpinning);
  if (v.has(kVandrellCapable)) VandrellCapable = v.asBool(kVandrellCapable);
  if (v.has(kVandrellAssigned)) VandrellAssigned = v.asBool(kVandrellAssigned);
  if (v.has(kMaxUsableBlocks)) maxUsableBlocks = v.asULong(kMaxUsableBlocks);
  if (v.has(kDriveBlockSize)) blockSize = v.asULong(kDriveBlockSize);
}

// "3,7" gives placeholders for logical drives 3 and 7; reading stops at the
// first entry that is not a number.
void HardDrive::readAssignedTo(const char* value) {
  const char* p = value;
  while (p != nullptr) {
    char* end = nullptr;
    const long id = std::strtol(p, &end, 10);
    // No digits were read, as with an empty value, the text after a trailing comma, or a word.
    // Placeholders made so far stay, so "3,x" still yields drive 3.
    if (end == p) return;
    LogicalDrive* placeholder =
        new LogicalDrive(nullptr, nullptr, static_cast<unsigned long>(id), static_cast<EnumLogicalDeviceState>(0),
                         RAID_UNKNOWN, 0, 0, false, static_cast<EnumLogicalDriveCacheMode>(0), false, false);
    // The first list records ownership, the second the link itself. Keeping them apart lets the
    // destructor and takeAssignedPlaceholders delete the placeholders without touching real
    // logical drives.
    placeholders.push_back(placeholder);
    assignedLogicalDrives.push_back(placeholder);
    // Moves to just after the next comma, skipping whatever stands between. For "3,7" the first
    // round stops at the comma and goes on at 7; the second finds no comma, and the null pointer
    // ends the loop.
    p = std::strchr(end, ',');
    if (p != nullptr) ++p;
  }
}

std::vector<unsigned long> HardDrive::takeAssignedPlaceholders() {
  std::vector<unsigned long> ids;
  // Holds the entries this drive may delete. Real logical drives in the list give their numbers
  // too, but are only unlinked.
  const std::unordered_set<LogicalDrive*> owned(placeholders.begin(), placeholders.end());
  for (LogicalDrive* ld : assignedLogicalDrives) {
    // The number has to be read before the delete on the next line.
    ids.push_back(ld->getAddr2().logicalDriveID);
    if (owned.count(ld) != 0) delete ld;
  }
  assignedLogicalDrives.clear();
  placeholders.clear();
  return ids;
}

void HardDrive::addAssignedLogical(LogicalDrive* ld) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE,
                         "HardDrive::addAssignedLogical(LogicalDrive *pLogicalDriveIN)");
  // A null logical drive is ignored, and so is one whose address is already in the list: such a
  // call adds no second link, chunk pair or number.
  if (ld == nullptr) return;
  for (LogicalDrive* assigned : assignedLogicalDrives) {
    if (assigned->getAddr2().IsEqual2(ld->getAddr2())) return;
  }
  assignedLogicalDrives.push_back(ld);
  // A real drive may reuse the storage of a placeholder deleted before.
  placeholders.erase(std::remove(placeholders.begin(), placeholders.end(), ld), placeholders.end());
  // The back link, so that the logical drive also knows its spare.
  ld->assignedSpares.push_back(this);
  // States 2, 5 and 6 are kept; any other becomes 4. A drive in state 0 therefore ends in 4, while
  // one in state 5 stays in 5.
  if (state != 2 && state != 5 && state != 6) state = static_cast<EnumPhysicalDeviceState>(4);
  spareType = SPARE_TYPE_DEDICATED;
  // A drive no larger than the spare chunk's start has no room for it: the
  // assignment is recorded without a chunk pair.
  if (size > kSpareChunkStart) {
    // The spare chunk runs from its start to the end of the drive: with a size of 1000 the length
    // is 872, covering sectors 128 to 999. The test above keeps this unsigned subtraction from
    // wrapping.
    const unsigned long long length = size - kSpareChunkStart;
    // Two separate but equal chunks are made, one for each parent, so that neither tree node
    // shares a child with the other.
    addChild(new Chunk(this, ld, kSpareChunkStart, length, static_cast<EnumChunkType>(3), 0,
                       static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET));
    ld->addChild(new Chunk(this, ld, kSpareChunkStart, length, static_cast<EnumChunkType>(3), 0,
                           static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET));
  }
  // If memory runs out only the number is missing from assignedTo; the links, state, role and
  // chunks set above remain.
  try {
    assignedTo.push_back(static_cast<int32_t>(ld->getAddr2().logicalDriveID));
  } catch (const std::bad_alloc&) {
    StorErrorPrintf(getStorLibType(), __FILE__, __LINE__,
                    "*** Resource Error: pSpareList = new int[spareListSize]; ***");
  }
}

void HardDrive::InitFreeSpace(unsigned long long count) {
  // A count of 0 means "use the drive's own size".
  const uint64_t total = count != 0 ? count : size;
  freeSpace.SetNumSectors(total);
  if (adapter != nullptr) {
    // With a total of 1000 and reserves of 64 and 100, this takes out sectors 0 to 63 and the next
    // step sectors 900 to 999.
    freeSpace.SubtractUsedSpace(0, adapter->reservedInBeginning);
    // An end reserve larger than the drive would make the unsigned start wrap to a huge number, so
    // it is skipped then.
    if (total >= adapter->reservedInEnd)
      freeSpace.SubtractUsedSpace(total - adapter->reservedInEnd, adapter->reservedInEnd);
  }
  // Walks the direct children and not chunkVector, so only chunks hanging right below the drive
  // reduce the free space.
  for (RaidObject* child : children) {
    if (!child->isInstanceOf("Chunk")) continue;
    const Chunk* chunk = static_cast<const Chunk*>(child);
    freeSpace.SubtractUsedSpace(chunk->getStartSector(), chunk->getNumSector());
  }
}

// Searches from the controller downwards and picks chunks by their provider, so the result can
// differ from chunkVector, which follows this drive's own subtree. The pointers refer to the
// logical drives' chunks and are not the caller's to delete.
std::vector<Chunk*> HardDrive::getChunks() {
  std::vector<Chunk*> result;
  if (adapter == nullptr) return result;
  FilterCollection view(static_cast<RaidObject*>(adapter));
  view.apply("LogicalDrive", false);
  for (unsigned long i = 0; i < view.size(); ++i) {
    const LogicalDrive* ld = static_cast<const LogicalDrive*>(view.elementAt(static_cast<int>(i)));
    for (Chunk* chunk : ld->enumerateChunks()) {
      if (chunk->getProviderHardDrive() == this) result.push_back(chunk);
    }
  }
  return result;
}

// The runs of sectors 0 .. size - 1 that no chunk of the list covers.
std::vector<Chunk*> HardDrive::holesOf(const std::vector<Chunk*>& chunks) {
  std::vector<Chunk*> holes;
  // A size of 0 or 1 yields no holes at all, even when no chunk is present.
  if (size <= 1) return holes;
  std::vector<std::pair<uint64_t, uint64_t>> used;  // [start, end) within the drive
  for (const Chunk* chunk : chunks) {
    const uint64_t start = chunk->getStartSector();
    // Chunks beyond the end of the drive and empty ones cover nothing here. Dropping them also
    // guarantees that size - start below cannot wrap.
    if (start >= size || chunk->getNumSector() == 0) continue;
    // Cuts a chunk off at the end of the drive. With size 1000, start 900 and 200 sectors, 200
    // exceeds the 100 that remain, so the end is 1000. Comparing with size - start avoids adding
    // first, which could overflow.
    const uint64_t end = chunk->getNumSector() > size - start ? size : start + chunk->getNumSector();
    used.emplace_back(start, end);
  }
  // The sweep below relies on rising start sectors; chunks may arrive in any order.
  std::sort(used.begin(), used.end());
  // The attached channel's number is preferred; without a channel the one in the drive's own
  // address is used.
  const unsigned long channelID = channel != nullptr ? channel->getChannelID() : addr2.channelID;
  auto addHole = [&](uint64_t start, uint64_t end) {
    holes.push_back(new Chunk(channelID, addr2.deviceID, start, end - start, 0, 2, static_cast<EnumChunkType>(0),
                              static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET));
  };
  // Everything below next is already covered or reported. With size 1000 and ranges 100-300,
  // 200-250 and 400-500 (ends excluded), the holes are 0-100, 300-400 and 500-1000.
  uint64_t next = 0;
  for (const auto& range : used) {
    if (range.first > next) addHole(next, range.first);
    // The maximum matters for overlapping ranges: after 100-300, the range 200-250 must not pull
    // next back to 250, or a false hole would appear.
    next = std::max(next, range.second);
  }
  // The rest after the last chunk, or the whole drive when there were no chunks.
  if (next < size) addHole(next, size);
  return holes;
}

// Without a controller there are no logical drives to ask: no holes.
std::vector<Chunk*> HardDrive::enumerateHoles() {
  if (adapter == nullptr) return {};
  return holesOf(getChunks());
}
// Uses the drive's own chunk list, so it also works without a controller.
std::vector<Chunk*> HardDrive::enumerateHolesFromHarddisk() { return holesOf(chunkVector); }

namespace {
// Takes over the holes in the list: all but the returned one are deleted, so the caller must not
// use the others afterwards. An empty list gives null.
Chunk* keepLongest(std::vector<Chunk*> holes) {
  Chunk* longest = nullptr;
  for (Chunk* hole : holes) {
    // Strictly greater, so among equal lengths the hole with the lowest start wins, as the list
    // arrives in sector order.
    if (longest == nullptr || hole->getNumSector() > longest->getNumSector()) longest = hole;
  }
  for (Chunk* hole : holes) {
    if (hole != longest) delete hole;
  }
  return longest;
}
}  // namespace

Chunk* HardDrive::getLargestHole() { return keepLongest(enumerateHoles()); }
// Differs from getLargestHole only in its source: the chunks known to this drive instead of those
// of the controller's logical drives. The two can therefore disagree.
Chunk* HardDrive::getLargestHoleToCreateLogical() { return keepLongest(enumerateHolesFromHarddisk()); }

STOR_NAMESPACE_END
