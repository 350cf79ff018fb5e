// Creating the controller's children while its element is read, and linking
// dedicated spares to their logical drives once everything is read.

#include <cstring>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter.h"
#include "RaidModel/Interface/BasicLogicalDrive.h"
#include "RaidModel/Interface/HardDrive.h"
#include "RaidModel/Interface/SASChannel.h"
#include "RaidModel/Interface/SASConnector.h"
#include "RaidModel/Interface/SASPhy.h"
#include "RaidModel/Interface/SATAChannel.h"
#include "RaidModel/Interface/SCSIChannel.h"

STOR_NAMESPACE_BEGIN

// The parser stands on the channel's "typeName" attribute; the type name
// picks the class (a family's own class name contains its base's).
void Adapter::buildChannel(SimpleXmlParser& parser) {
  const char* type = parser.attrValue != nullptr ? parser.attrValue : "";
  Channel* channel = nullptr;
  if (std::strstr(type, "SCSIChannel") != nullptr) {
    channel = new SCSIChannel(this, parser);
  } else if (std::strstr(type, "SATAChannel") != nullptr) {
    channel = new SATAChannel(this, parser);
  } else if (std::strstr(type, "SASChannel") != nullptr) {
    channel = new SASChannel(this, parser);
  }
  if (channel != nullptr) addChild(channel);
}

void Adapter::buildChild(const char* element, SimpleXmlParser& parser) {
  if (std::strcmp(element, "LogicalDrive") == 0) {
    addChild(new BasicLogicalDrive(this, parser));
  } else if (std::strcmp(element, "SASPhy") == 0) {
    addChild(new SASPhy(parser));
  } else if (std::strcmp(element, "SASConnector") == 0) {
    addChild(new SASConnector(parser));
  }
}

// A dedicated spare read from XML names its logical drives by number only;
// numbers that match no logical drive of this controller are dropped.
void Adapter::linkDedicatedSpares() {
  std::vector<RaidObject*> drives;
  std::vector<RaidObject*> logicalDrives;
  getChildren(drives, "HardDrive", true, true);
  getChildren(logicalDrives, "LogicalDrive", false, true);
  for (RaidObject* node : drives) {
    HardDrive* drive = static_cast<HardDrive*>(node);
    if (drive->getSpareType() != 2) continue;
    for (unsigned long number : drive->takeAssignedPlaceholders()) {
      for (RaidObject* logical : logicalDrives) {
        if (logical->getAddr2().logicalDriveID == number) drive->addAssignedLogical(static_cast<LogicalDrive*>(logical));
      }
    }
  }
}

STOR_NAMESPACE_END
