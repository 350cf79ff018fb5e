/*
 * Builds a logical drive from the events of an XML parser. The reading constructors go through
 * readGuarded to walk, which collects the attributes and hands chunks and nested drives to their
 * own readers; applyAttributes turns the collected text into fields at the end. Parser and chunk
 * index are shared by all levels of nesting, so each reader must leave the parser on the end event
 * of its element before the outer walk moves on. Chunks are linked to a consumer and a provider
 * while the tree is being read.
 */
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"

#include <cstring>
#include <strings.h>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidLib/Util/XmlReading/XmlPendingAttributes.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Logical/ChunkPairing.h"

STOR_NAMESPACE_BEGIN

namespace {

bool isElement(const SimpleXmlParser& parser, const char* name) {
  // Most names asked about differ in the first byte, compared inline.
  const char* element = parser.elementName;
  return element != nullptr && element[0] == name[0] && std::strcmp(element, name) == 0;
}

// Leaves the parser on the end event of the LogicalDrive element whose start
// event it stands on.
void skipLogicalDrive(SimpleXmlParser& parser) {
  const uint64_t start = SimpleXmlParser::EVENT_ELEMENT_START;
  const uint64_t end = SimpleXmlParser::EVENT_ELEMENT_END;
  // An empty element carries start and end in one event, so there is nothing left to pass over.
  if ((parser.eventFlags & end) != 0) return;
  // Counts the open LogicalDrive elements, the present one included. With one empty drive nested
  // inside, the count goes 1, 2, back to 1, and reaches 0 at the outer end.
  long open = 1;
  while (parser.parseNext()) {
    // Other elements do not affect the count, so whatever the skipped drive contains is passed
    // over with it.
    if (!isElement(parser, "LogicalDrive")) continue;
    if (parser.eventFlags & start) ++open;
    if (parser.eventFlags & end) --open;
    if (open == 0) return;
  }
}

// Maps the unit without regard to case: "gb" and "GB" both give 1. Any other text, the empty one
// included, gives 3.
int sizeUnitCode(const char* text) {
  if (strcasecmp(text, "MB") == 0) return 0;
  if (strcasecmp(text, "GB") == 0) return 1;
  if (strcasecmp(text, "TB") == 0) return 2;
  return 3;
}

}  // namespace

BasicLogicalDrive::BasicLogicalDrive() {}

BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, Array* arrayIn, unsigned long logicalDriveID,
                                     EnumLogicalDeviceState stateIn, EnumRaidLevel raidLevelIn,
                                     unsigned long long dataSpaceIn, unsigned long long paritySpaceIn,
                                     bool blockedAccessIn, EnumLogicalDriveCacheMode writeCacheModeIn,
                                     bool lastDriveInArrayIn, bool osPartitionIn)
    : LogicalDrive(adapterIn, arrayIn, logicalDriveID, stateIn, raidLevelIn, dataSpaceIn, paritySpaceIn,
                   blockedAccessIn, writeCacheModeIn, lastDriveInArrayIn, osPartitionIn) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::BasicLogicalDrive(Adapter *, ...)");
}

// This class adds no fields of its own, so what a copy contains is decided by LogicalDrive alone.
BasicLogicalDrive::BasicLogicalDrive(const BasicLogicalDrive& other) : LogicalDrive(other) {}

BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::BasicLogicalDrive(Adapter *, SimpleXmlParser &)");
  adapter = adapterIn;
  attributeList.setInitElements(64);
  // The null index selects the route through build, which makes an index just for this drive and
  // its nested ones.
  readGuarded(parser, nullptr, 0);
}

BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, SimpleXmlParser& parser, ChunkPairing& pairing)
    : BasicLogicalDrive(adapterIn, parser, pairing, 0) {}

// The target of the public constructor, which starts at depth 0; readNestedDrive calls it with a
// greater depth.
BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, SimpleXmlParser& parser, ChunkPairing& pairing,
                                     int depth) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::BasicLogicalDrive(Adapter *, SimpleXmlParser &)");
  adapter = adapterIn;
  attributeList.setInitElements(64);
  readGuarded(parser, &pairing, depth);
}

// A malformed element throws out of the constructor; the chunks and nested
// drives read so far would be lost with the half-built drive, so free them.
void BasicLogicalDrive::readGuarded(SimpleXmlParser& parser, ChunkPairing* pairing, int depth) {
  try {
    if (pairing != nullptr) {
      walk(parser, *pairing, depth);
    } else {
      // This runs during construction, when a virtual call does not reach a derived class: the
      // build of this class is used even if a derived one overrides it.
      build(parser);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the cleanup has to
    // happen here. The exception then goes on to the outer drive, which frees its own children in
    // the same way.
    deleteAllChildren();
    throw;
  }
}

BasicLogicalDrive::~BasicLogicalDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::~BasicLogicalDrive()");
}

bool BasicLogicalDrive::isInstanceOf(const char* name) const {
  if (isClassName(name, "BasicLogicalDrive")) return true;
  return LogicalDrive::isInstanceOf(name);
}

const char* BasicLogicalDrive::typeName() const { return "BasicLogicalDrive"; }
// Differs from typeName on purpose of reading: this is the element name that walk looks for, so a
// written drive can be read back.
const char* BasicLogicalDrive::serializedName() const { return "LogicalDrive"; }

// The index is local and lasts for this one walk, so a caller that reads many drives should use
// the constructor that takes a shared index.
void BasicLogicalDrive::build(SimpleXmlParser& parser) {
  ChunkPairing pairing(adapter);
  walk(parser, pairing, 0);
}

// Walks the element's events from the one the parser stands on to the
// element's end event: its attributes, its chunks and its nested drives.
void BasicLogicalDrive::walk(SimpleXmlParser& parser, ChunkPairing& pairing, int depth) {
  // Counts the starts seen at this level. The first is the drive's own; a later one belongs to a
  // nested drive, whose remaining events are consumed by its reader.
  int starts = 0;
  // The parser gives every event of one element the same name pointer.
  const char* known = nullptr;
  XmlPendingAttributes pending(attributeList);
  for (;;) {
    if (parser.elementName != nullptr && (parser.elementName == known || isElement(parser, "LogicalDrive"))) {
      known = parser.elementName;
      // A start is looked at before an end, so that an empty nested element
      // ("<LogicalDrive/>") opens a nested drive instead of ending this one.
      const bool start = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0;
      if (start) ++starts;
      if (start && starts > 1) {
        pending.flush();
        // On return the parser stands on the nested drive's end event. The parseNext at the bottom
        // of the loop moves past it, so it is not taken for the end of this drive.
        readNestedDrive(parser, pairing, depth + 1);
      } else if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) {
        // Reached by the drive's own end event, and also at once when its first event is both
        // start and end.
        break;
      } else if (parser.attrName != nullptr) {
        // The pair is only collected here; apart from logicalDriveID, no field changes until the
        // walk is over.
        pending.add(parser.attrName, parser.attrValue, parser.attrNameLength);
        // Taken at once (the pair just met), so that chunks read from here on carry it.
        if (parser.attrName[0] == 'l' && std::strcmp(parser.attrName, "logicalDriveID") == 0)
          addr2.logicalDriveID = XmlAttributeList_C::ToULong(parser.attrValue);
      }
    } else if (isElement(parser, "Chunk")) {
      // Flushed before the chunk's constructor takes over the parser, just as before a nested
      // drive.
      pending.flush();
      readChunk(parser, pairing);
    }
    // Input that ends before the end event also leaves the loop, and the attributes met so far are
    // still applied.
    if (!parser.parseNext()) break;
  }
  // Must come before applyAttributes, which reads attributeList; pairs still pending would
  // otherwise be missed.
  pending.flush();
  applyAttributes(pending.nameLengths());
}

void BasicLogicalDrive::readNestedDrive(SimpleXmlParser& parser, ChunkPairing& pairing, int depth) {
  // The outermost drive has depth 0, so nested depths 1 to 32 are read and an element at depth 33
  // is skipped. Skipping also ends on the element's end event, so the outer walk carries on as
  // usual.
  if (depth > kMaxNesting) {
    skipLogicalDrive(parser);
    return;
  }
  BasicLogicalDrive* nested = new BasicLogicalDrive(adapter, parser, pairing, depth);
  // The nested drive becomes a child, so deleteAllChildren covers it if a later element throws.
  addChild(nested);
  std::vector<RaidObject*> chunks;
  nested->getChildren(chunks, "Chunk", false, true);
  // A second pointer to the same child, kept for direct access to the nested drives.
  secondLevelLogicalDrives.push_back(nested);
  for (RaidObject* node : chunks) {
    Chunk* chunk = static_cast<Chunk*>(node);
    // Replaces the links made while the nested drive read its chunks: seen from outside, the
    // nested drive provides the space and this drive consumes it.
    chunk->setConsumer(this);
    chunk->setProvider(nested);
  }
}

// Every drive chunk with the same address is consumed by this drive; the
// last of them names the provider of the new chunk.
void BasicLogicalDrive::readChunk(SimpleXmlParser& parser, ChunkPairing& pairing) {
  // The chunk reads its own element first, since the pairing below needs the address found there.
  // It starts with no provider.
  Chunk* chunk = new Chunk(nullptr, this, parser);
  // Without a match the loop does nothing: the chunk stays in the tree and keeps the provider it
  // was constructed with.
  for (const ChunkPairing::Match& match : pairing.matches(chunk->getAddr2())) {
    match.chunk->setConsumer(this);
    chunk->setProvider(match.drive);
  }
  addChild(chunk);
}

namespace {

// The attributes a logical drive reads, after the common node attributes.
enum LogicalDriveAttribute : unsigned int {
  // The numbering continues after the base attributes, so one index range serves both sets. Each
  // enumerator is an index into the name table below: kSubState is baseAttributeCount + 1, and
  // "subState" is the second name. Add or move an entry in both places, or values will land in the
  // wrong fields.
  kState = RaidObject::baseAttributeCount,
  kSubState,
  kRaidLevel,
  kUserSizeInput,
  kSize,
  kSizeUnit,
  kDataSpace,
  kParitySpace,
  kBlockedAccess,
  kWriteCacheMode,
  kReadCacheMode,
  kInitMethod,
  kWriteCacheSetting,
  kReadCacheSetting,
  kLastDriveInArray,
  kOSPartition,
  kHasPartition,
  kStripeSize,
  kOsDiskNumber,
  kUniqueID,
  kTaskPriority,
  kBTaskInProgress,
  kSnapshotType,
  kSnapshotBUMode,
  kSnapshotBUComplete,
  kSnapshotPartnerID,
  kSnapshotCapacityUsed,
  kRaid5EEState,
  kNumMissingMembers,
  kMorphType,
  kMorphPartnerID,
  kName,
  kLogicalName,
  kVandrellPreferredSetting,
  kVandrellWriteCachePreferredSetting,
  kVandrellWriteCacheSetting,
  kVandrellWriteCachePolicySetting,
  kVandrellSetting,
  kPmStandbyTimer,
  kPmOffTimer,
  kPmVerifyTimer,
  kPmState,
  kPmEnabled,
  kIsVandrell,
  kVandrellWCNoBattery,
  kVandrellWCNonRedundant,
  kVandrellWCProtected,
  kBlockSize,
};

const XmlAttributeTable& logicalDriveAttributeTable() {
  // Built on the first call and then shared by all drives, so the names are not set up again for
  // each element.
  static const XmlAttributeTable table(
      RaidObject::baseAttributeTable(),
      {"state", "subState", "raidLevel", "userSizeInput", "size", "sizeUnit", "dataSpace", "paritySpace",
       "blockedAccess", "writeCacheMode", "readCacheMode", "initMethod", "writeCacheSetting", "readCacheSetting",
       "lastDriveInArray", "OSPartition", "hasPartition", "stripeSize", "osDiskNumber", "uniqueID", "taskPriority",
       "bTaskInProgress", "snapshotType", "snapshotBUMode", "snapshotBUComplete", "snapshotPartnerID",
       "snapshotCapacityUsed", "raid5EEState", "numMissingMembers", "morphType", "morphPartnerID", "name",
       "logicalName", "vandrellPreferredSetting", "vandrellWriteCachePreferredSetting", "vandrellWriteCacheSetting",
       "vandrellWriteCachePolicySetting", "vandrellSetting", "pmStandbyTimer", "pmOffTimer", "pmVerifyTimer",
       "pmState", "pmEnabled", "isVandrell", "vandrellWCNoBattery", "vandrellWCNonRedundant", "vandrellWCProtected",
       "blockSize"});
  return table;
}

}  // namespace

// Converts the collected text to fields, base attributes first. Where has() is tested, an
// attribute that is absent leaves the field as the constructor set it.
void BasicLogicalDrive::applyAttributes(const uint32_t* nameLengths) {
  const XmlAttributeValues v(logicalDriveAttributeTable(), attributeList, nameLengths);
  applyBaseAttributes(v);
  if (v.has(kState)) state = static_cast<EnumLogicalDeviceState>(v.asLong(kState));
  if (v.has(kSubState)) subState = static_cast<int>(v.asLong(kSubState));
  if (v.has(kRaidLevel)) raidLevel = static_cast<EnumRaidLevel>(v.asLong(kRaidLevel));
  if (v.has(kUserSizeInput)) userSizeInput = v.asBool(kUserSizeInput);
  if (v.has(kSize)) size = v.asU64(kSize);
  // The unit is kept as a code beside the size, which is not scaled: size 500 with "GB" is stored
  // as 500 and 1.
  if (v.has(kSizeUnit)) sizeUnit = sizeUnitCode(v.text(kSizeUnit));
  if (v.has(kDataSpace)) dataSpace = v.asU64(kDataSpace);
  if (v.has(kParitySpace)) paritySpace = v.asU64(kParitySpace);
  if (v.has(kBlockedAccess)) blockedAccess = v.asBool(kBlockedAccess);
  if (v.has(kWriteCacheMode)) writeCacheMode = static_cast<EnumLogicalDriveCacheMode>(v.asLong(kWriteCacheMode));
  if (v.has(kReadCacheMode)) readCacheMode = static_cast<EnumLogicalDriveCacheMode>(v.asLong(kReadCacheMode));
  if (v.has(kInitMethod)) initMethod = static_cast<EnumInitMethod>(v.asLong(kInitMethod));
  if (v.has(kWriteCacheSetting)) writeCacheSetting = static_cast<int>(v.asLong(kWriteCacheSetting));
  if (v.has(kReadCacheSetting)) readCacheSetting = static_cast<int>(v.asLong(kReadCacheSetting));
  if (v.has(kLastDriveInArray)) lastDriveInArray = v.asBool(kLastDriveInArray);
  if (v.has(kOSPartition)) OSPartition = v.asBool(kOSPartition);
  if (v.has(kHasPartition)) hasPartition = static_cast<EnumLogicalDriveHasPartition>(v.asLong(kHasPartition));
  if (v.has(kStripeSize)) stripeSize = static_cast<EnumStripeSize>(v.asLong(kStripeSize));
  if (v.has(kOsDiskNumber)) osDiskNumber = static_cast<int>(v.asLong(kOsDiskNumber));
  if (v.has(kUniqueID)) uniqueID = v.asULong(kUniqueID);
  if (v.has(kTaskPriority)) taskPriority = static_cast<int>(v.asLong(kTaskPriority));
  if (v.has(kBTaskInProgress)) bTaskInProgress = v.asBool(kBTaskInProgress);
  if (v.has(kSnapshotType)) snapshotType = static_cast<int>(v.asLong(kSnapshotType));
  // Tests the field, not the attribute, so a type of 0 skips the group and leaves these four
  // fields alone. For any other type all four are assigned without asking whether the document has
  // them.
  if (snapshotType != 0) {
    snapshotBUMode = v.asBool(kSnapshotBUMode);
    snapshotBUComplete = v.asBool(kSnapshotBUComplete);
    snapshotPartnerID = v.asULong(kSnapshotPartnerID);
    snapshotCapacityUsed = v.asULong(kSnapshotCapacityUsed);
  }
  if (v.has(kRaid5EEState)) raid5EEState = static_cast<int>(v.asLong(kRaid5EEState));
  if (v.has(kNumMissingMembers)) numMissingMembers = static_cast<int>(v.asLong(kNumMissingMembers));
  if (v.has(kMorphType)) morphType = static_cast<EnumLDMorphType>(v.asLong(kMorphType));
  if (v.has(kMorphPartnerID)) morphPartnerID = static_cast<int>(v.asLong(kMorphPartnerID));
  // The writer escapes the name; decode it so that it survives save and read.
  if (v.has(kName)) setName(decodeXmlText(v.text(kName)).c_str());
  // Applied after "name", so logicalName wins when an element has both.
  if (v.has(kLogicalName)) setName(decodeXmlText(v.text(kLogicalName)).c_str());
  if (v.has(kVandrellPreferredSetting))
    vandrellPreferredSetting = static_cast<int>(v.asULong(kVandrellPreferredSetting));
  if (v.has(kVandrellWriteCachePreferredSetting))
    vandrellWriteCachePreferredSetting = static_cast<int>(v.asULong(kVandrellWriteCachePreferredSetting));
  if (v.has(kReadCacheMode)) readCacheMode = static_cast<EnumLogicalDriveCacheMode>(v.asULong(kReadCacheMode));
  if (v.has(kVandrellWriteCacheSetting))
    vandrellWriteCacheSetting = static_cast<int>(v.asULong(kVandrellWriteCacheSetting));
  if (v.has(kVandrellWriteCachePolicySetting))
    vandrellWriteCachePolicySetting = static_cast<int>(v.asULong(kVandrellWriteCachePolicySetting));
  if (v.has(kVandrellSetting)) vandrellSetting = static_cast<int>(v.asULong(kVandrellSetting));
  if (v.has(kPmStandbyTimer)) pmStandbyTimer = v.asULong(kPmStandbyTimer);
  if (v.has(kPmOffTimer)) pmOffTimer = v.asULong(kPmOffTimer);
  if (v.has(kPmVerifyTimer)) pmVerifyTimer = v.asULong(kPmVerifyTimer);
  if (v.has(kPmState)) pmState = static_cast<EnumLogicalDevicePMState>(v.asULong(kPmState));
  if (v.has(kPmEnabled)) pmEnabled = v.asBool(kPmEnabled);
  if (v.has(kIsVandrell)) isVandrell = v.asBool(kIsVandrell);
  if (v.has(kVandrellWCNoBattery)) vandrellWCNoBattery = static_cast<int>(v.asULong(kVandrellWCNoBattery));
  if (v.has(kVandrellWCNonRedundant))
    vandrellWCNonRedundant = static_cast<int>(v.asULong(kVandrellWCNonRedundant));
  if (v.has(kVandrellWCProtected)) vandrellWCProtected = static_cast<int>(v.asULong(kVandrellWCProtected));
  // The field is 32 bits wide, so the parsed number is narrowed to fit it.
  if (v.has(kBlockSize)) blockSize = static_cast<uint32_t>(v.asULong(kBlockSize));
}

STOR_NAMESPACE_END
