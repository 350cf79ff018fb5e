/*
 * Checks the records that describe storage objects and their text forms: chunks and logical
 * drives, fixed-width text fields, task progress, and controller events. Several records can refer
 * either to a logical drive or to a physical device, and a shared unset marker says which form is
 * in use. The XML checks compare whole strings, so spacing and attribute order count. The event
 * test parses a log into a collection, writes it back, and then copies, inserts and removes events
 * to exercise ownership of their attribute lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {
// Marks an identifier as not given. In decimal it is 2147483647, the taskID seen in the XML of a
// progress record that was never given one.
const unsigned long kUnset = 0x7FFFFFFF;
const EnumChunkType kChunkType = static_cast<EnumChunkType>(1);
}  // namespace

TEST(ChunkSpec, TheTwoFormsStayExclusive) {
  ChunkSpec logical;
  logical.setLogicalID(5);
  EXPECT_EQ(logical.channelID, kUnset);
  EXPECT_EQ(logical.deviceID, kUnset);

  ChunkSpec drive(1, 2, 100, 200, 0, kChunkType);
  EXPECT_EQ(drive.logicalID, kUnset);
  // Passing the unset marker must not count as choosing the logical form, so the channel and
  // device stay in place.
  drive.setLogicalID(kUnset);
  EXPECT_EQ(drive.channelID, 1u);
  // Assigned directly, past the setter, so that both forms are filled at once. A hard drive ID
  // with one half unset then leaves logicalID alone, while the complete pair 3, 4 clears it.
  drive.logicalID = 7;
  drive.setHardDriveID(0, kUnset);
  EXPECT_EQ(drive.logicalID, 7u);
  drive.setHardDriveID(3, 4);
  EXPECT_EQ(drive.logicalID, kUnset);

  // Each field has a different value, so a swap during the conversion would show.
  const chunkspec c{kUnset, 1, 2, 3, 4, 5, 6};
  const ChunkSpec widened(c);
  EXPECT_EQ(widened.logicalID, kUnset);
  EXPECT_EQ(widened.start, 3u);
  EXPECT_EQ(widened.group, 5u);
  EXPECT_EQ(widened.type, 6);
}

// A terminated text field of six bytes inside a record, between guard bytes:
// texts are cut to five characters, padded with NULs, and nothing outside the
// field is written.
TEST(ByteRecord, TerminatedTextFieldsAreCutPaddedAndEnded) {
  // Width counts the terminator: 6 leaves room for five characters, 1 holds only the NUL, and 0
  // writes nothing at all.
  const struct {
    const char* text;
    size_t width;
    const char* field;  // the eight record bytes afterwards
  } cases[] = {{"ab", 6, "#ab\0\0\0\0#"},     {"abcde", 6, "#abcde\0#"}, {"abcdefgh", 6, "#abcde\0#"},
               {nullptr, 6, "#\0\0\0\0\0\0#"}, {"", 1, "#\0xxxxx#"},   {"abc", 0, "#xxxxxx#"}};
  for (const auto& c : cases) {
    char record[8];
    std::memcpy(record, "#xxxxxx#", sizeof record);
    setRecordTerminatedText(record, 1, c.width, c.text);
    // Both strings are built with an explicit length of 8, since the expected bytes contain NULs
    // that would otherwise end them early.
    EXPECT_EQ(std::string(record, sizeof record), std::string(c.field, sizeof record))
        << (c.text != nullptr ? c.text : "(null)") << " in " << c.width;
  }
}

TEST(LogicalDriveSpec, NamesAndReset) {
  // The 40-character name is cut to 31 characters.
  LogicalDriveSpec spec(RAID5, static_cast<EnumStripeSize>(256), "0123456789012345678901234567890123456789");
  EXPECT_EQ(std::string(spec.name), "0123456789012345678901234567890");
  spec.setName(nullptr);
  EXPECT_STREQ(spec.name, "");
  spec.addChunk(0, 1, 0, 1000, 0, kChunkType);
  // Moves fields away from their reset values first, so the checks below can tell a reset from a
  // field that was never changed. blockSize is the exception: reset() keeps the 4096.
  spec.blockSize = 4096;
  spec.readCacheSetting = 0;
  spec.taskPriority = PRIORITY_LOW;
  spec.isVandrell = true;
  spec.vandrellWriteCachePolicySetting = 3;
  spec.reset();
  EXPECT_TRUE(spec.chunks.empty());
  EXPECT_EQ(spec.raidLevel, RAID_UNKNOWN);
  EXPECT_EQ(spec.stripeSize, 1);
  EXPECT_EQ(spec.readCacheSetting, 2);
  EXPECT_EQ(spec.writeCacheSetting, 2);
  EXPECT_EQ(spec.vandrellPreferredSetting, 2);
  EXPECT_EQ(spec.vandrellWriteCachePreferredSetting, 2);
  EXPECT_EQ(spec.vandrellWriteCachePolicySetting, 0);
  EXPECT_EQ(spec.initMethod, 0);
  EXPECT_EQ(spec.taskPriority, PRIORITY_HIGH);
  EXPECT_FALSE(spec.isVandrell);
  EXPECT_EQ(spec.blockSize, 4096u);
}

TEST(Progress, XmlTextsAndEquality) {
  const EnumTaskType rebuild = static_cast<EnumTaskType>(3);
  const EnumTaskState running = static_cast<EnumTaskState>(1);
  Progress onDrive(rebuild, 3UL, running, 40);
  EXPECT_EQ(onDrive.toXML(),
            "<Progress  type=\"3\" logicalDrive=\"3\" status=\"1\" percent=\"40\" furtherInformation=\"0\""
            " priority=\"2\" taskID=\"2147483647\" />");

  // An address with its logical drive part unset, which selects the controllerID, channelID and
  // deviceID attributes in the XML.
  const Addr device(0, kUnset, kUnset, 1, 2, 0x7fffffffffffffff, kUnset, kUnset);
  Progress onDevice(rebuild, device, running, 5);
  EXPECT_EQ(onDevice.toXML(),
            "<Progress  type=\"3\" controllerID=\"0\" channelID=\"1\" deviceID=\"2\" status=\"1\" percent=\"5\""
            " furtherInformation=\"0\" priority=\"2\" taskID=\"2147483647\" />");
  // Choosing a logical drive drops the device attributes from the XML, and setting the device
  // address again makes the logical drive unset.
  onDevice.setLogicalDrive(2);
  EXPECT_EQ(onDevice.toXML().find("controllerID"), std::string::npos);
  EXPECT_NE(onDevice.toXML().find(" logicalDrive=\"2\""), std::string::npos);
  onDevice.setDeviceAddr(device);
  EXPECT_EQ(onDevice.getLogicalDrive(), kUnset);

  Progress copy(onDrive);
  EXPECT_TRUE(copy == onDrive);
  copy.setTaskID(9);
  EXPECT_TRUE(copy != onDrive);

  ProgressCollection empty;
  EXPECT_EQ(empty.toXML(), "<ProgressCollection>  </ProgressCollection>");
  // The two collections hold the same entries in opposite order and must differ, so equality
  // depends on order.
  ProgressCollection ab, ba;
  ab.add(onDrive);
  ab.add(copy);
  ba.add(copy);
  ba.add(onDrive);
  EXPECT_TRUE(ab != ba);
  ProgressCollection abAgain(ab);
  EXPECT_TRUE(ab == abAgain);
  EXPECT_EQ(ab.getProgressCount(), 2u);
  EXPECT_EQ(ab.toXML(), "<ProgressCollection> " + onDrive.toXML() + copy.toXML() + " </ProgressCollection>");

  char* text = nullptr;
  XMLWriter w(&text);
  // writeTo emits just the entries, without the enclosing element and spaces that toXML adds.
  ab.writeTo(&w);
  EXPECT_EQ(std::string(text), onDrive.toXML() + copy.toXML());
}

TEST(StorEventCollection, EventsOwnTheirAttributeListsOnce) {
  // Filled as the controller family fills it: the text parsed in place, one
  // event per element, every attribute appended to the event's list.
  const std::string xml =
      "<eventlog><event eventCode=\"7\" eventType=\"disk\" status_bits=\"2\" containerEventCode=\"9\" "
      "containerEventType=\"ctr\" Date=\"100\"/><event/></eventlog>";
  StorEventCollection collection(0, 8, 0);
  // One byte more than the text, so that the terminating NUL is stored too. The parser is given
  // the length without it.
  collection.text.Alloc(xml.size() + 1);
  std::memcpy(collection.text.data, xml.c_str(), xml.size() + 1);
  SimpleXmlParser parser(reinterpret_cast<char*>(collection.text.data), xml.size());
  // -1 means no event has been opened yet, so attributes on the enclosing eventlog element would
  // be skipped.
  long current = -1;
  while (parser.parseNext()) {
    if ((parser.eventFlags & 1) && std::strcmp(parser.elementName, "event") == 0) {
      StorEvent fresh;
      fresh.address.chunkID = 5;
      collection.events.InsertBack(fresh);
      current = static_cast<long>(collection.events.NumEntries()) - 1;
      // The number is the position in the collection. It is kept in a field of its own, which is
      // why the second event prints eventNumber="1" despite having no attributes.
      collection.events[current].eventNumber = static_cast<unsigned>(current);
    }
    // Tested separately from the element check, so an attribute reported in the same step as its
    // element goes to the new event.
    if (current >= 0 && parser.attrName != nullptr) {
      collection.events[current].attributes.Append(parser.attrName, parser.attrValue);
    }
  }
  ASSERT_EQ(collection.events.NumEntries(), 2u);
  EXPECT_EQ(collection.events[0].address.chunkID, 5u);  // stored by assignment
  EXPECT_EQ(collection.events[0].attributes.NumEntries(), 6u);
  EXPECT_STREQ(collection.events[1].eventType, "");
  EXPECT_EQ(collection.events[1].subCode, kUnset);

  char* text = nullptr;
  XMLWriter w(&text);
  collection.events[0].StorEventToXML(w);
  collection.events[1].StorEventToXML(w);
  EXPECT_STREQ(text,
               "<event eventNumber=\"0\" eventCode=\"7\" eventType=\"disk\" status_bits=\"2\" containerEventCode=\"9\""
               " containerEventType=\"ctr\" Date=\"100\"/>\n<event eventNumber=\"1\"/>\n");

  // A copy owns its own list; inserting in front moves events by bytes.
  StorEvent copy(collection.events[0]);
  copy.attributes.Append("extra", "1");
  EXPECT_EQ(collection.events[0].attributes.NumEntries(), 6u);
  // The copy, with seven attributes, takes index 0 and pushes the original, with six, to index 1.
  collection.events.Insert(0, copy);
  EXPECT_EQ(collection.events[0].attributes.NumEntries(), 7u);
  EXPECT_EQ(collection.events[1].attributes.NumEntries(), 6u);
  collection.events.RemoveAll();  // releases each event's list (ASan checks leaks and double frees)
  // The copy's list must outlive the removal of the inserted event, and the emptied collection
  // must accept entries again.
  collection.events.InsertBack(copy);
}
