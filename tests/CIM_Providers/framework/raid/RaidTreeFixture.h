/*
 * Builds a configuration document as text and has the storage library read it into a live object
 * tree. The text is nested from the inside out: chunkXml is called by hardDriveXml, which
 * controllerXml calls for each drive, and ReadController then parses the finished document. Tests
 * get the controller and its drives from ReadController, and should use those pointers only while
 * it lives.
 */
#pragma once
// A controller of the RAID storage library read from configuration XML, for
// the RAID rules: the controller's feature flags and reserves are chosen by
// the test, and its drives are given by state, size, task flag and chunks.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "tests/support/ConfigurationTree.h"

namespace raidtest {

using namespace STORLIB_NS;

// A run of sectors in use: {1000, 1000} covers sectors 1000 to 1999, so free space can resume at
// 2000.
struct ChunkXml {
  uint64_t start;
  uint64_t count;
};

// Tests fill this by position, so the order of the fields matters. The size counts sectors,
// including those the controller reserves: 10000 less 16 and 32 leaves 9952 on an empty drive.
struct DriveXml {
  // Should be 0, since controllerXml places each drive inside the element of channel 0 whatever
  // this says.
  unsigned channel;
  unsigned device;
  int state;
  uint64_t size;
  bool taskInProgress;
  std::vector<ChunkXml> chunks;
};

// The start sector also serves as chunk ID and start block, so chunks of one drive with different
// starts get different IDs. The channel and device come from the drive, which keeps the chunk's
// address equal to that of its parent.
inline std::string chunkXml(const DriveXml& drive, const ChunkXml& chunk) {
  const std::string start = std::to_string(chunk.start);
  const std::string count = std::to_string(chunk.count);
  return "<Chunk typeName=\"Chunk\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"" +
         std::to_string(drive.channel) + "\" deviceID=\"" + std::to_string(drive.device) + "\" chunkID=\"" + start +
         "\" consumerLogicalID=\"1\" startSector=\"" + start + "\" numSectors=\"" + count +
         "\" reserved=\"0\" group=\"0\" groupPosition=\"0\" groupSize=\"1\" chunkType=\"1\" chunkState=\"0\" "
         "startBlock=\"" +
         start + "\" numBlocks=\"" + count + "\" groupNum=\"0\"/>";
}

inline std::string hardDriveXml(const DriveXml& drive) {
  std::string text =
      "<HardDrive typeName=\"HardDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"" +
      std::to_string(drive.channel) + "\" deviceID=\"" + std::to_string(drive.device) +
      "\" deviceType=\"0\" vendor=\"V\" model=\"M\" serialNumber=\"S" + std::to_string(drive.device) +
      "\" firmwareLevel=\"1\" fruNumber=\"\" state=\"" + std::to_string(drive.state) +
      "\" interfaceType=\"4\" size=\"" + std::to_string(drive.size) + "\" taskInProgress=\"" +
      (drive.taskInProgress ? "true" : "false") + "\">";
  for (const ChunkXml& chunk : drive.chunks) text += chunkXml(drive, chunk);
  return text + "</HardDrive>";
}

// One controller (ID 0) with the given feature attributes (for example
// featRaid5="1") and its drives on SAS channel 0, and a CD-ROM drive at
// channel 1, device 0.
inline std::string controllerXml(const std::string& featureAttributes, const std::vector<DriveXml>& drives) {
  // The feature attributes are inserted into the Controller tag as they stand, so they must be
  // well-formed XML attributes; an empty string sets none.
  std::string text =
      "<System typeName=\"System\" attachmentType=\"none\"><Controller typeName=\"Adapter\" attachmentType=\"none\" "
      "storlibType=\"9\" controllerID=\"0\" controllerType=\"1280\" controllerStatus=\"0\" "
      "reservedInBeginning=\"16\" reservedInEnd=\"32\" " +
      featureAttributes +
      "><Channel typeName=\"SASChannel\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" "
      "channelID=\"0\" channelType=\"4\" type=\"sas\">";
  for (const DriveXml& drive : drives) text += hardDriveXml(drive);
  // The second channel gives tests an address that holds a device which is not a hard drive.
  text +=
      "</Channel><Channel typeName=\"SATAChannel\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" "
      "channelID=\"1\" channelType=\"1\" type=\"sata\"><CDROMDrive typeName=\"CDROMDrive\" attachmentType=\"none\" "
      "storlibType=\"9\" controllerID=\"0\" channelID=\"1\" deviceID=\"0\" deviceType=\"5\" vendor=\"V\" "
      "model=\"CD\" serialNumber=\"C1\" firmwareLevel=\"1\" fruNumber=\"\" state=\"3\" interfaceType=\"1\"/>"
      "</Channel></Controller></System>";
  return text;
}

// The tree of a document.
class ReadController {
 public:
  explicit ReadController(const std::string& document) : tree_(document) {}

  Adapter* adapter() { return tree_.system.getAdapter(0); }
  // Needs a document that yielded a controller, because adapter() is dereferenced without a check.
  HardDrive* drive(unsigned channel, unsigned device) {
    RaidObject* found = adapter()->getObject(0UL, 0x7fffffffUL, 0x7fffffffUL, channel, device);
    // The type is checked before the cast, so the CD-ROM drive at 1:0 gives a null pointer, just
    // as an address with no device does.
    return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(found) : nullptr;
  }

 private:
  testsupport::ConfigurationTree tree_;
};

}  // namespace raidtest
