/*
 * Reads a logical drive from its XML element and links its chunks to the drives beneath it. The
 * parser constructors go through readGuarded to walk, which consumes events up to the element's
 * end, collects attributes, and creates chunks and nested drives as they appear. One ChunkPairing
 * index is handed by reference through all nesting levels. The parser is shared as well, so each
 * reader must leave it on the end event of its own element. Fields are set from the collected
 * attributes only after the walk.
 */
#include "RaidModel/Interface/BasicLogicalDrive.h"

#include <cstring>
#include <strings.h>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidLib/Util/XmlEntities.h"
#include "RaidModel/Interface/Adapter.h"
#include "RaidModel/Interface/Chunk.h"
#include "RaidModel/Interface/ChunkPairing.h"

STOR_NAMESPACE_BEGIN

namespace {

// Element names can be null between elements, so that case is answered with false before strcmp is
// reached.
bool isElement(const SimpleXmlParser& parser, const char* name) {
  return parser.elementName != nullptr && std::strcmp(parser.elementName, name) == 0;
}

// Leaves the parser on the end event of the LogicalDrive element whose start
// event it stands on.
void skipLogicalDrive(SimpleXmlParser& parser) {
  const uint64_t start = SimpleXmlParser::EVENT_ELEMENT_START;
  const uint64_t end = SimpleXmlParser::EVENT_ELEMENT_END;
  // An empty element carries start and end in one event, so there is nothing left to skip, and
  // moving on would swallow the events of whatever follows.
  if ((parser.eventFlags & end) != 0) return;
  // Counts the LogicalDrive elements still open. One drive nested inside takes the count from 1 to
  // 2 and back to 1, and the skipped element's own end brings it to 0.
  long open = 1;
  while (parser.parseNext()) {
    if (!isElement(parser, "LogicalDrive")) continue;
    // Both flags are tested separately, so an empty nested element adds one and takes it away
    // again within the same event.
    if (parser.eventFlags & start) ++open;
    if (parser.eventFlags & end) --open;
    if (open == 0) return;
  }
}

// The comparison ignores case, so "gb" gives 1 just as "GB" does. Unrecognised text gives 3 rather
// than an error.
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

BasicLogicalDrive::BasicLogicalDrive(const BasicLogicalDrive& other) : LogicalDrive(other) {}

BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::BasicLogicalDrive(Adapter *, SimpleXmlParser &)");
  adapter = adapterIn;
  attributeList.setInitElements(64);
  // Without an index from the caller, readGuarded goes through build, which makes one for this
  // drive and the drives nested in it.
  readGuarded(parser, nullptr, 0);
}

// Starts a top-level drive at depth 0 with the caller's index, so that several drives can share
// one index instead of building it each time.
BasicLogicalDrive::BasicLogicalDrive(Adapter* adapterIn, SimpleXmlParser& parser, ChunkPairing& pairing)
    : BasicLogicalDrive(adapterIn, parser, pairing, 0) {}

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
      build(parser);
    }
  } catch (...) {
    // The destructor of BasicLogicalDrive does not run when its constructor throws, so this is the
    // last point at which this class can release the children.
    deleteAllChildren();
    // Rethrowing lets each enclosing drive go through its own handler in turn, so a failure deep
    // inside frees the children of the outer levels too.
    throw;
  }
}

BasicLogicalDrive::~BasicLogicalDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "BasicLogicalDrive::~BasicLogicalDrive()");
}

bool BasicLogicalDrive::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "BasicLogicalDrive") == 0) return true;
  return LogicalDrive::isInstanceOf(name);
}

const char* BasicLogicalDrive::typeName() const { return "BasicLogicalDrive"; }
// Differs from typeName on purpose of the format: this is the element name that walk looks for
// when the drive is read.
const char* BasicLogicalDrive::serializedName() const { return "LogicalDrive"; }

void BasicLogicalDrive::build(SimpleXmlParser& parser) {
  // The index is made from the controller as it stands now, and it lives only until the walk
  // returns.
  ChunkPairing pairing(adapter);
  walk(parser, pairing, 0);
}

// Walks the element's events from the one the parser stands on to the
// element's end event: its attributes, its chunks and its nested drives.
void BasicLogicalDrive::walk(SimpleXmlParser& parser, ChunkPairing& pairing, int depth) {
  // Counts LogicalDrive start events seen by this walk. The first is the drive's own; a second one
  // can only belong to a drive nested inside it.
  int starts = 0;
  for (;;) {
    if (isElement(parser, "LogicalDrive")) {
      // A start is looked at before an end, so that an empty nested element
      // ("<LogicalDrive/>") opens a nested drive instead of ending this one.
      const bool start = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0;
      if (start) ++starts;
      if (start && starts > 1) {
        readNestedDrive(parser, pairing, depth + 1);
      } else if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) {
        // Reached only for this drive's own end, since a nested drive's events, including its end,
        // are consumed before control returns to this loop.
        break;
      } else if (parser.attrName != nullptr) {
        // The ID is picked up straight after being appended, so its entry is the last one and has
        // index NumEntries() - 1. It is therefore known before the chunks and nested drives that
        // follow are read.
        attributeList.Append(parser.attrName, parser.attrValue);
        if (std::strcmp(parser.attrName, "logicalDriveID") == 0)
          addr2.logicalDriveID = attributeList.GetULong(attributeList.NumEntries() - 1);
      }
    } else if (isElement(parser, "Chunk")) {
      readChunk(parser, pairing);
    }
    // Moves off the event just handled, which after a nested drive is that drive's end event. If
    // input runs out, the loop stops and the attributes gathered so far are still applied.
    if (!parser.parseNext()) break;
  }
  applyAttributes();
}

void BasicLogicalDrive::readNestedDrive(SimpleXmlParser& parser, ChunkPairing& pairing, int depth) {
  // Drives at depth 1 up to kMaxNesting are read. A deeper one is passed over with all its
  // content, which bounds the recursion while keeping the parser in step.
  if (depth > kMaxNesting) {
    skipLogicalDrive(parser);
    return;
  }
  // The constructor reads the whole nested element, so its chunks already exist when they are
  // collected below.
  BasicLogicalDrive* nested = new BasicLogicalDrive(adapter, parser, pairing, depth);
  addChild(nested);
  std::vector<RaidObject*> chunks;
  nested->getChildren(chunks, "Chunk", false, true);
  // The list refers to the same object that was just added as a child; it is not a second copy.
  secondLevelLogicalDrives.push_back(nested);
  for (RaidObject* node : chunks) {
    Chunk* chunk = static_cast<Chunk*>(node);
    // The nested drive supplies these chunks and the enclosing drive uses them, so both ends of
    // the link are set here.
    chunk->setConsumer(this);
    chunk->setProvider(nested);
  }
}

// Every drive chunk with the same address is consumed by this drive; the
// last of them names the provider of the new chunk.
void BasicLogicalDrive::readChunk(SimpleXmlParser& parser, ChunkPairing& pairing) {
  // The chunk reads its own element first, because its address is what the index is searched with.
  // If nothing matches, no provider is set here.
  Chunk* chunk = new Chunk(nullptr, this, parser);
  for (const ChunkPairing::Match& match : pairing.find(chunk->getAddr2())) {
    match.chunk->setConsumer(this);
    chunk->setProvider(match.drive);
  }
  addChild(chunk);
}

// Base attributes are handled first, then this class fills its fields from those present, so an
// absent one normally keeps the earlier value.
void BasicLogicalDrive::applyAttributes() {
  initBaseAttributes();
  const XmlAttributeList_C& a = attributeList;
  if (a.Exists("state")) state = static_cast<EnumLogicalDeviceState>(a.GetLong("state"));
  if (a.Exists("subState")) subState = static_cast<int>(a.GetLong("subState"));
  if (a.Exists("raidLevel")) raidLevel = static_cast<EnumRaidLevel>(a.GetLong("raidLevel"));
  if (a.Exists("userSizeInput")) userSizeInput = a.GetBool("userSizeInput");
  if (a.Exists("size")) size = a.GetU64("size");
  if (a.Exists("sizeUnit")) sizeUnit = sizeUnitCode(a.GetValue("sizeUnit"));
  if (a.Exists("dataSpace")) dataSpace = a.GetU64("dataSpace");
  if (a.Exists("paritySpace")) paritySpace = a.GetU64("paritySpace");
  if (a.Exists("blockedAccess")) blockedAccess = a.GetBool("blockedAccess");
  if (a.Exists("writeCacheMode")) writeCacheMode = static_cast<EnumLogicalDriveCacheMode>(a.GetLong("writeCacheMode"));
  if (a.Exists("readCacheMode")) readCacheMode = static_cast<EnumLogicalDriveCacheMode>(a.GetLong("readCacheMode"));
  if (a.Exists("initMethod")) initMethod = static_cast<EnumInitMethod>(a.GetLong("initMethod"));
  if (a.Exists("writeCacheSetting")) writeCacheSetting = static_cast<int>(a.GetLong("writeCacheSetting"));
  if (a.Exists("readCacheSetting")) readCacheSetting = static_cast<int>(a.GetLong("readCacheSetting"));
  if (a.Exists("lastDriveInArray")) lastDriveInArray = a.GetBool("lastDriveInArray");
  if (a.Exists("OSPartition")) OSPartition = a.GetBool("OSPartition");
  if (a.Exists("hasPartition")) hasPartition = static_cast<EnumLogicalDriveHasPartition>(a.GetLong("hasPartition"));
  if (a.Exists("stripeSize")) stripeSize = static_cast<EnumStripeSize>(a.GetLong("stripeSize"));
  if (a.Exists("osDiskNumber")) osDiskNumber = static_cast<int>(a.GetLong("osDiskNumber"));
  if (a.Exists("uniqueID")) uniqueID = a.GetULong("uniqueID");
  if (a.Exists("taskPriority")) taskPriority = static_cast<int>(a.GetLong("taskPriority"));
  if (a.Exists("bTaskInProgress")) bTaskInProgress = a.GetBool("bTaskInProgress");
  if (a.Exists("snapshotType")) snapshotType = static_cast<int>(a.GetLong("snapshotType"));
  // These four are read without an existence test, but only for a drive whose snapshotType is not
  // 0; other drives keep their earlier values.
  if (snapshotType != 0) {
    snapshotBUMode = a.GetBool("snapshotBUMode");
    snapshotBUComplete = a.GetBool("snapshotBUComplete");
    snapshotPartnerID = a.GetULong("snapshotPartnerID");
    snapshotCapacityUsed = a.GetULong("snapshotCapacityUsed");
  }
  if (a.Exists("raid5EEState")) raid5EEState = static_cast<int>(a.GetLong("raid5EEState"));
  if (a.Exists("numMissingMembers")) numMissingMembers = static_cast<int>(a.GetLong("numMissingMembers"));
  if (a.Exists("morphType")) morphType = static_cast<EnumLDMorphType>(a.GetLong("morphType"));
  if (a.Exists("morphPartnerID")) morphPartnerID = static_cast<int>(a.GetLong("morphPartnerID"));
  // The writer escapes the name; decode it so that it survives save and read.
  if (a.Exists("name")) setName(decodeXmlText(a.GetValue("name")).c_str());
  // Applied after "name", so "logicalName" decides the result when both attributes are present.
  if (a.Exists("logicalName")) setName(decodeXmlText(a.GetValue("logicalName")).c_str());
  if (a.Exists("vandrellPreferredSetting"))
    vandrellPreferredSetting = static_cast<int>(a.GetULong("vandrellPreferredSetting"));
  if (a.Exists("vandrellWriteCachePreferredSetting"))
    vandrellWriteCachePreferredSetting = static_cast<int>(a.GetULong("vandrellWriteCachePreferredSetting"));
  if (a.Exists("readCacheMode")) readCacheMode = static_cast<EnumLogicalDriveCacheMode>(a.GetULong("readCacheMode"));
  if (a.Exists("vandrellWriteCacheSetting"))
    vandrellWriteCacheSetting = static_cast<int>(a.GetULong("vandrellWriteCacheSetting"));
  if (a.Exists("vandrellWriteCachePolicySetting"))
    vandrellWriteCachePolicySetting = static_cast<int>(a.GetULong("vandrellWriteCachePolicySetting"));
  if (a.Exists("vandrellSetting")) vandrellSetting = static_cast<int>(a.GetULong("vandrellSetting"));
  if (a.Exists("pmStandbyTimer")) pmStandbyTimer = a.GetULong("pmStandbyTimer");
  if (a.Exists("pmOffTimer")) pmOffTimer = a.GetULong("pmOffTimer");
  if (a.Exists("pmVerifyTimer")) pmVerifyTimer = a.GetULong("pmVerifyTimer");
  if (a.Exists("pmState")) pmState = static_cast<EnumLogicalDevicePMState>(a.GetULong("pmState"));
  if (a.Exists("pmEnabled")) pmEnabled = a.GetBool("pmEnabled");
  if (a.Exists("isVandrell")) isVandrell = a.GetBool("isVandrell");
  if (a.Exists("vandrellWCNoBattery")) vandrellWCNoBattery = static_cast<int>(a.GetULong("vandrellWCNoBattery"));
  if (a.Exists("vandrellWCNonRedundant"))
    vandrellWCNonRedundant = static_cast<int>(a.GetULong("vandrellWCNonRedundant"));
  if (a.Exists("vandrellWCProtected")) vandrellWCProtected = static_cast<int>(a.GetULong("vandrellWCProtected"));
  if (a.Exists("blockSize")) blockSize = static_cast<uint32_t>(a.GetULong("blockSize"));
}

STOR_NAMESPACE_END
