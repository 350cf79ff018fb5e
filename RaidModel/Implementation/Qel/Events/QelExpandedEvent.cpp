// The expanded-event writers: group and priority, then per group the subtype
// with its values, with the fixed names of each group's table.

#include "RaidModel/Implementation/Qel/Events/QelExpandedEvent.h"

#include "RaidModel/Implementation/Qel/Events/QelEventNames.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// Indexed by group code 0 to 6. A group of 7 or more is written as INVALID_EXPANDED_EVENT along
// with its number.
const char* const kExpandedGroupNames[] = {"REZ_EXE_UNKNOWN_GROUP",   "REZ_EXE_FIRMWARE_GROUP",  "REZ_EXE_SCSI_GROUP",
                                   "REZ_EXE_CONTAINER_GROUP", "REZ_EXE_CLUSTER_GROUP",   "REZ_EXE_ENCLOSURE_GROUP",
                                   "REZ_EXE_GENERIC_GROUP"};

// Indexed by subtype 0 to 16. The limit in QelExpandedScsiEvent is written as the number 16, so a
// new row needs that test, and a case in its switch, changed as well.
const char* const kScsiSubtypeNames[] = {"REZ_EXE_SCSI_UNKNOWN_SUBTYPE",    "REZ_EXE_SCSI_GENERIC",
                                         "REZ_EXE_SCSI_BUS_RESET",          "REZ_EXE_SCSI_NEXUS_DEAD",
                                         "REZ_EXE_SCSI_SPINUP_FAILED",      "REZ_EXE_SCSI_MEDIUM_ERROR",
                                         "REZ_EXE_SCSI_BAD_BLOCK_REC",      "REZ_EXE_SCSI_INVALID_IO_SIZE",
                                         "REZ_EXE_SCSI_DISABLING_CHANNEL",  "REZ_EXE_SCSI_CANNOT_READY_DEVICE",
                                         "REZ_EXE_SCSI_CHANNEL_TIMEOUT",    "REZ_EXE_SCSI_UNKNOWN_SENSE_DATA",
                                         "REZ_EXE_SCSI_SENSE_DATA",         "REZ_EXE_SCSI_COMMAND_TIMEOUT",
                                         "REZ_EXE_SCSI_BAD_STRIPE_ERROR",   "REZ_EXE_SCSI_IO_RATE_WARNING",
                                         "REZ_EXE_SCSI_NEW_DEVICE_FOUND"};

// Word 0 has no name. Its null row makes writeBbrPossible treat it like a word past the end.
const char* const kBbrPossibleNames[] = {nullptr, "REZ_EXE_SCSI_BBR_NOT_POSSIBLE", "REZ_EXE_SCSI_BBR_POSSIBLE",
                                         "REZ_EXE_SCSI_BBR_UNKNOWN"};

const char* const kBbrStateNames[] = {nullptr, "REZ_EXE_SCSI_BBR_STARTING", "REZ_EXE_SCSI_BBR_COMPLETING",
                                      "REZ_EXE_SCSI_BBR_CONFLICTING_ACTIONS", "REZ_EXE_SCSI_BBR_FAILED"};

const char* const kReplaceNames[] = {"REZ_EXE_UNKNOWN_EVENT", "REZ_EXE_REPLACE_SUCCESS", "REZ_EXE_REPLACE_TOO_SMALL",
                                     "REZ_EXE_REPLACE_DEDICATED_NON_EXIST"};

const char* const kMetadataNames[] = {"REZ_EXE_METADATA_UNKNOWN_EVENT", "REZ_EXE_METADATA_READ_ERROR",
                                      "REZ_EXE_METADATA_CRC_FAILURE"};

// Twelve bytes from 0x040 end at 0x04C, exactly where the sense data of subtype 12 begins.
constexpr size_t kCdbLength = 12;
constexpr size_t kSenseDataLength = 32;

uint32_t subtypeOf(const tag_REZ_EVENT& event) { return qelEventU32(event, QEL_EXPANDED_SUBTYPE_OFFSET); }

void writeText(XMLWriter* writer, const char* name, const tag_REZ_EVENT& event, size_t offset) {
  writer->writeString(name, qelEventText(event, offset).c_str());
}

// Passes a pointer straight into the event's bytes, with no copy. Callers must keep offset plus
// length inside the record; the largest use here, 32 bytes from 0x04C, ends at 0x06C.
void writeBytes(XMLWriter* writer, const char* name, const tag_REZ_EVENT& event, size_t offset, size_t length) {
  writer->writeBinary(name, reinterpret_cast<const char*>(event.bytes + offset), length);
}

// Puts the event's channel and device into the caller's address instead of writing attributes.
// Callers use it only for subtypes that hold these two values at 0x014 and 0x018.
void setChannelAndDevice(const tag_REZ_EVENT& event, Addr& address) {
  address.setChannelID(qelEventU32(event, 0x014));
  address.setDeviceID(qelEventU32(event, 0x018));
}

// The repair-possibility block: a type name and, for the listed values, the code.
void writeBbrPossible(XMLWriter* writer, uint32_t word) {
  const char* name = word < 4 ? kBbrPossibleNames[word] : nullptr;
  writer->writeString("bbrPossibleType", name != nullptr ? name : "UNKNOWN bbrPossibleType");
  // The code is left out when the word has no name, so a missing bbrPossibleCode marks an unlisted
  // value.
  if (name != nullptr) writer->writeUInt("bbrPossibleCode", word);
}

void writeBbrState(XMLWriter* writer, uint32_t word) {
  // Words from 0x80000000 up turn negative and fail the lower bound, so only 1 to 4 reach the
  // table.
  const int state = static_cast<int>(word);
  const char* name = state >= 1 && state <= 4 ? kBbrStateNames[state] : nullptr;
  writer->writeString("bbrEvtType", name != nullptr ? name : "UNKNOWN bbrEvtType");
  if (name != nullptr) writer->writeUInt("bbrEvtCode", word);
}

// The hot-spare replacement block of a container event.
void writeReplacement(XMLWriter* writer, const tag_REZ_EVENT& event) {
  const uint32_t word = qelEventU32(event, 0x014);
  const int state = static_cast<int>(word);
  // An unlisted state gets its type text only: no code and no hot-spare values.
  if (state < 0 || state > 3) {
    writer->writeString("replaceEventType", "UNKNOWN replaceEventType");
    return;
  }
  writer->writeString("replaceEventType", kReplaceNames[state]);
  writer->writeUInt("replaceEventCode", word);
  // State 0 ends with type and code. States 1 to 3 go on with the hot spare's bus, ID and LUN, and
  // only state 1, a successful replacement, adds whether the spare is dedicated.
  if (state == 0) return;
  writer->writeUInt("hotSpareBusNumber", qelEventU32(event, 0x018));
  writer->writeUInt("hotSpareID", qelEventU32(event, 0x01C));
  writer->writeUInt("hotSpareLUN", qelEventU32(event, 0x020));
  if (state == 1) writer->writeUInt("bIsDedicated", qelEventU32(event, 0x050));
}

void writeMetadata(XMLWriter* writer, const tag_REZ_EVENT& event) {
  const uint32_t word = qelEventU32(event, 0x040);
  // The word is unsigned, so this one test covers everything outside the table's rows 0 to 2.
  if (word > 2) {
    writer->writeString("mDataEventType", "UNKNOWN mDataEventType");
    return;
  }
  writer->writeString("mDataEventType", kMetadataNames[word]);
  writer->writeUInt("mDataEventCode", word);
  if (word == 0) return;
  // Bus and ID come from 0x014 and 0x018, the same words that setChannelAndDevice then puts into
  // the address for this subtype.
  writer->writeUInt("memberWithErrorBusNumber", qelEventU32(event, 0x014));
  writer->writeUInt("memberWithErrorID", qelEventU32(event, 0x018));
  writer->writeUInt("memberWithErrorLUN", qelEventU32(event, 0x01C));
}

// The names of a group whose only subtype with values is a text at 0x014.
struct TextSubtypeNames {
  // Written for subtype 0.
  const char* unknown;
  // Written for subtype 1, the one that carries the text.
  const char* generic;
  // Written for every other subtype.
  const char* fallback;
};

// Shared by the enclosure and generic groups, which differ only in their names. The subtype number
// is written in every case, including the fallback.
void writeTextSubtype(XMLWriter* writer, const tag_REZ_EVENT& event, const TextSubtypeNames& names) {
  const uint32_t subtype = subtypeOf(event);
  const char* name = subtype == 0 ? names.unknown : subtype == 1 ? names.generic : names.fallback;
  writer->writeString("subType", name);
  writer->writeUInt("subTypeCode", subtype);
  if (subtype == 1) writeText(writer, "text", event, 0x014);
}

}  // namespace

// Writes what all groups have in common. As the base constructor it runs before the group classes'
// bodies, so group and priority come before the subtype. The group classes do not compare the
// group code with their own type, so the right class must be chosen beforehand.
QelExpandedEvent::QelExpandedEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t group = qelEventU32(event, QEL_EXPANDED_GROUP_OFFSET);
  writer->writeString("groupType", qelNameAt(kExpandedGroupNames, group, "INVALID_EXPANDED_EVENT"));
  writer->writeUInt("groupCode", group);
  writer->writeUInt("priority", qelEventU32(event, QEL_EXPANDED_PRIORITY_OFFSET));
}

QelExpandedFirmwareEvent::QelExpandedFirmwareEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  const uint32_t subtype = subtypeOf(event);
  // Subtypes 0, 1 and 4 have names. Others, such as 2 and 3, are written with the unknown name and
  // their own number.
  switch (subtype) {
    case 0:
      writer->writeString("subType", "REZ_EXE_FW_UNKNOWN_SUBTYPE");
      writer->writeUInt("subTypeCode", 0);
      return;
    case 1:
      writer->writeString("subType", "REZ_EXE_FW_GENERIC");
      writer->writeUInt("subTypeCode", 1);
      // The file name starts 16 bytes before the line number at 0x024, and the message text
      // follows at 0x028.
      writeText(writer, "filename", event, 0x014);
      writer->writeUInt("line", qelEventU32(event, 0x024));
      writeText(writer, "text", event, 0x028);
      return;
    case 4:
      writer->writeString("subType", "REZ_EXE_FW_PANIC");
      writer->writeUInt("subTypeCode", 4);
      writer->writeUInt("value", qelEventU32(event, 0x014));
      return;
    default:
      writer->writeString("subType", "UNKNOWN_EXPANDED_FIRMWARE_SUBTYPE");
      writer->writeUInt("subTypeCode", subtype);
      return;
  }
}

// Writes the subtype's name and code, then the values of its own layout. Subtypes tied to a drive
// also store its channel and device in the caller's address, and subtype 14 stores a logical drive
// there.
QelExpandedScsiEvent::QelExpandedScsiEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  const uint32_t subtype = subtypeOf(event);
  // Guards the table index below. A subtype above 16 ends here without a code, and subtype 0 ends
  // after its name, also without one.
  if (subtype > 16) {
    writer->writeString("subType", "UNKNOWN_EXPANDED_SCSI_EVENT_SUBTYPE");
    return;
  }
  writer->writeString("subType", kScsiSubtypeNames[subtype]);
  if (subtype == 0) return;
  // The generic subtype writes its text before the code; all others after.
  if (subtype == 1) writeText(writer, "text", event, 0x040);
  writer->writeUInt("subTypeCode", subtype);
  auto u32 = [&](const char* name, size_t offset) { writer->writeUInt(name, qelEventU32(event, offset)); };
  auto u8 = [&](const char* name, size_t offset) { writer->writeUInt(name, qelEventU8(event, offset)); };
  // The subtypes share offsets but not layouts, so each case reads only its own fields and
  // returns. Word 0x040, for example, is a repair code in case 5 and a byte count in case 7.
  switch (subtype) {
    case 2:
      // Two one-byte fields in one word; the same place holds the 32-bit channel in the subtypes
      // that name a drive.
      u8("bus", 0x014);
      u8("isInBound", 0x015);
      return;
    case 3:
      u32("bus", 0x040);
      u32("lun", 0x018);
      setChannelAndDevice(event, address);
      return;
    case 4:
      u32("lun", 0x018);
      setChannelAndDevice(event, address);
      return;
    case 5:
      writeBbrPossible(writer, qelEventU32(event, 0x040));
      u32("lbaStart", 0x044);
      u32("lbaEnd", 0x048);
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 6:
      writeBbrState(writer, qelEventU32(event, 0x040));
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 7:
      u32("actualIoBytes", 0x040);
      u32("expectedIoBytes", 0x044);
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 8:
      u8("bus", 0x014);
      u8("error", 0x015);
      return;
    case 10:
      u8("bus", 0x014);
      u32("commands", 0x018);
      return;
    case 11:
      // The three sense values are single bytes in a row, at 0x040, 0x041 and 0x042.
      u8("key", 0x040);
      u8("asc", 0x041);
      u8("ascq", 0x042);
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 12:
      writeBytes(writer, "cdb", event, 0x040, kCdbLength);
      writeBytes(writer, "data", event, 0x04C, kSenseDataLength);
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 13:
      writeBytes(writer, "cdb", event, 0x040, kCdbLength);
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    case 14:
      // This subtype concerns a logical drive and not a single disk: its ID is at 0x014, the
      // repair block moves to 0x020, and channel and device are not set.
      writeBbrPossible(writer, qelEventU32(event, 0x020));
      u32("lbaStart", 0x024);
      u32("lbaEnd", 0x028);
      address.setLogicalDriveID(qelEventU32(event, 0x014));
      return;
    case 9:
    case 15:
    case 16:
      u32("lun", 0x01C);
      setChannelAndDevice(event, address);
      return;
    default:  // 1: the text and code are written
      return;
  }
}

QelExpandedContainerEvent::QelExpandedContainerEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  const uint32_t subtype = subtypeOf(event);
  // Writes name and code together for the listed subtypes. The default case does not use it: it
  // writes the same name as subtype 0 but no code, which is how the two can be told apart.
  auto named = [&](const char* name) {
    writer->writeString("subType", name);
    writer->writeUInt("subTypeCode", subtype);
  };
  auto u32 = [&](const char* name, size_t offset) { writer->writeUInt(name, qelEventU32(event, offset)); };
  // The container ID goes into the address as its logical drive and is not written as an attribute
  // here. The offset varies by subtype, so each case passes its own.
  auto containerFrom = [&](size_t offset) { address.setLogicalDriveID(qelEventU32(event, offset)); };
  switch (subtype) {
    case 0:
      named("REZ_EXE_CT_UNKNOWN_SUBTYPE");
      return;
    case 1:
      named("REZ_EXE_CT_GENERIC");
      writeText(writer, "text", event, 0x020);
      containerFrom(0x014);
      return;
    case 2:
      named("REZ_EXE_CT_SCRUB_MEDIUM_ERROR");
      u32("errorCount", 0x020);
      containerFrom(0x014);
      return;
    case 3:
      named("REZ_EXE_CT_PPI_UPDATE");
      // The age takes the place at 0x014 where other subtypes keep the container, so the address
      // is left alone.
      u32("age", 0x014);
      return;
    case 4:
      named("REZ_EXE_CT_REPLACED_HOTSPARE");
      writeReplacement(writer, event);
      // The replacement block begins at 0x014, so the container is read from 0x044 here.
      containerFrom(0x044);
      return;
    case 5:
      named("REZ_EXE_CT_METADATA_ERROR");
      writeMetadata(writer, event);
      // A metadata error belongs to one member disk, so channel and device are set and the logical
      // drive is not.
      setChannelAndDevice(event, address);
      return;
    case 7:
      named("REZ_EXE_CT_SNAPSHOT_DEAD_BACKING");
      u32("reason", 0x020);
      containerFrom(0x014);
      return;
    case 8:
      named("REZ_EXE_CT_SNAPSHOT_USED_TARGET_SPACE");
      u32("totalTargetChunks", 0x020);
      u32("usedTargetChunks", 0x024);
      u32("chunkSize", 0x028);
      containerFrom(0x014);
      return;
    default:
      writer->writeString("subType", "REZ_EXE_CT_UNKNOWN_SUBTYPE");
      return;
  }
}

QelExpandedClusterEvent::QelExpandedClusterEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  const uint32_t subtype = subtypeOf(event);
  const char* name = subtype == 0   ? "REZ_EXE_CL_UNKNOWN_SUBTYPE"
                     : subtype == 1 ? "REZ_EXE_CL_GENERIC"
                                    : "UNKNOWN_EXPANDED_CLUSTER_EVENT";
  writer->writeString("subType", name);
  writer->writeUInt("subTypeCode", subtype);
  // Only subtype 1 has a text and a container. For the others the address keeps the value it came
  // with.
  if (subtype != 1) return;
  writeText(writer, "text", event, 0x020);
  address.setLogicalDriveID(qelEventU32(event, 0x014));
}

// The address is taken but not used, so it stays as the caller passed it. The group adds no values
// beyond the text of subtype 1.
QelExpandedEnclosureEvent::QelExpandedEnclosureEvent(const tag_REZ_EVENT& event, Addr&, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  writeTextSubtype(writer, event,
                   {"REZ_EXE_ENC_UNKOWN_SUBTYPE", "REZ_EXE_ENC_GENERIC", "UNKNOWN_EXPANDED_ENCLOSURE_EVENT"});
}

QelExpandedGenericEvent::QelExpandedGenericEvent(const tag_REZ_EVENT& event, Addr&, XMLWriter* writer)
    : QelExpandedEvent(event, writer) {
  // Unlike the cluster group, this one has its text at 0x014 and takes no container from the
  // event.
  writeTextSubtype(writer, event,
                   {"REZ_EXE_GENERIC_UNKNOWN_SUBTYPE", "REZ_EXE_GENERIC", "UNKNOWN_EXPANDED_GENERIC_EVENT"});
}

STOR_NAMESPACE_END
