#pragma once
// Save and playback as steps of the drive-roles model: the library saves
// the user configuration of both controllers, later steps change things,
// and a playback (any force option) puts a controller's saved part back onto
// the same controller or onto the other one. Included by
// DriveRolesModelTest.cpp after its checks, whose Model, Command, checkAll
// and checkAnswer the steps use.

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "tests/support/FileText.h"

namespace drivemodel {
namespace {

std::string savedConfigurationPath() { return systemPath("/tmp/model-saved-configuration.xml"); }
std::string playbackLogPath() { return systemPath("/var/log/model-playback.log"); }

// The library saves what the controllers hold; the save itself changes
// nothing on either controller.
struct SaveConfiguration : Command {
  void run(const Model&, DriveRolesMachine& m) const override {
    const RoleSnapshot before[kControllers] = {m.snapshot(0), m.snapshot(1)};
    QelLib lib;
    char* text = nullptr;
    const int answer = lib.getUserConfig(&text).getReturn();
    RC_ASSERT(answer == 0);
    RC_ASSERT(text != nullptr);
    std::ofstream(savedConfigurationPath(), std::ios::binary | std::ios::trunc) << text;
    lib.freeBuffer(text);
    for (int c = 0; c < kControllers; ++c) RC_ASSERT(m.snapshot(c) == before[c]);
    checkAll(m, 0);
  }
  void show(std::ostream& os) const override { os << "save the configuration"; }
};

// A saved drive's spare role: global, or dedicated to these saved
// logical-drive IDs.
struct SavedRole {
  int spareType = 0;
  std::vector<std::string> assignedTo;
};

// The saved spare roles of controller c's drives, by device ID.
std::map<int, SavedRole> savedRoles(const std::string& text, int c) {
  static const std::regex drive("<HardDrive [^>]*>");
  static const std::regex attribute("(controllerID|deviceID|spareType|assignedTo)=\"([^\"]*)\"");
  std::map<int, SavedRole> roles;
  for (std::sregex_iterator it(text.begin(), text.end(), drive), end; it != end; ++it) {
    std::map<std::string, std::string> values;
    const std::string element = it->str();
    for (std::sregex_iterator a(element.begin(), element.end(), attribute); a != end; ++a) {
      values[(*a)[1]] = (*a)[2];
    }
    if (values["controllerID"] != std::to_string(c) || values["spareType"].empty()) continue;
    SavedRole& role = roles[std::stoi(values["deviceID"])];
    role.spareType = std::stoi(values["spareType"]);
    std::string ids = values["assignedTo"];
    for (size_t at = 0; !ids.empty() && at != std::string::npos;) {
      const size_t comma = ids.find(',', at);
      role.assignedTo.push_back(ids.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      at = comma == std::string::npos ? comma : comma + 1;
    }
  }
  return roles;
}

// The saved text with controller `from` alone, named `onto`: what a
// playback of one controller's part onto that controller reads.
std::string partOnto(const std::string& text, int from, int onto) {
  const size_t first = text.find("<Controller ");
  const size_t last = text.rfind("</Controller>");
  if (first == std::string::npos || last == std::string::npos) return text;
  const std::string tail = text.substr(last + std::string("</Controller>").size());
  std::string part;
  for (size_t at = first; at != std::string::npos && at < last;) {
    const size_t close = text.find("</Controller>", at) + std::string("</Controller>").size();
    const std::string controller = text.substr(at, close - at);
    if (controller.find("controllerID=\"" + std::to_string(from) + "\"") ==
        controller.find("controllerID=\"")) {
      part = std::regex_replace(controller, std::regex("controllerID=\"" + std::to_string(from) + "\""),
                                "controllerID=\"" + std::to_string(onto) + "\"");
    }
    at = text.find("<Controller ", close);
  }
  return text.substr(0, first) + part + tail;
}

// The logical drives of a saved text that no other logical drive holds.
size_t topLevelLogicalDrives(const std::string& text) {
  static const std::regex tag("<LogicalDrive |</LogicalDrive>");
  size_t depth = 0, topLevel = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
    if (it->str()[1] == '/') {
      depth = depth > 0 ? depth - 1 : 0;
      continue;
    }
    topLevel += depth == 0;
    ++depth;
  }
  return topLevel;
}

// How many log lines name the drive with a spare role that was not given:
// left out (with the reason) or refused by the controller.
size_t roleLinesFor(const std::string& log, int onto, int d) {
  const std::string drive = "Controller " + std::to_string(onto) + "   Physical Drive " + std::to_string(d) + "   ";
  size_t lines = 0;
  for (const char* what : {"Hot spare role not played", "Error in creating global hot spare",
                           "Error in creating dedicated hot spare"}) {
    for (size_t at = log.find(drive + what); at != std::string::npos; at = log.find(drive + what, at + 1)) ++lines;
  }
  return lines;
}

// A playback of controller `from`'s saved part onto `onto` (itself or the
// other one) with one of the force options. The other controller stays as
// it was; every saved spare role is held afterwards or the log names the
// drive with it, unless the playback stopped on a failure as its force
// option asks or the saved drives did not match the live ones; 0 means every saved logical drive was made and no role was
// refused.
struct PlayBack : Command {
  int from = genController();
  int onto = genController();
  EnumForceOption force = *rc::gen::element(FORCE_NONE, FORCE_ALL, FORCE_LOGICAL_DRIVES);

  PlayBack() = default;
  PlayBack(int savedController, int liveController, EnumForceOption option)
      : from(savedController), onto(liveController), force(option) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    const std::string saved = testsupport::fileText(savedConfigurationPath());
    if (saved.empty()) return;
    const RoleSnapshot untouched = m.snapshot(1 - onto);
    std::string text = partOnto(saved, from, onto);
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char* xml = bytes.data();
    std::string log = playbackLogPath();
    std::remove(log.c_str());
    QelLib lib;
    const int answer = lib.playConfig(&xml, static_cast<long>(bytes.size()), force, &log[0], false).getReturn();
    m.finishJobs();
    const std::string logText = testsupport::fileText(log);
    RC_LOG() << "answer " << answer << "\n" << logText << "\n";

    RC_ASSERT(m.snapshot(1 - onto) == untouched);
    checkAll(m, onto);
    // A saved drive list that does not match the live one ends the drive
    // phase for the controller with one line naming the controller: no
    // drive's role is played, and that line gives the reason for all of them.
    const bool drivePhaseEnded =
        logText.find("Unequal physical drives in Controller " + std::to_string(onto)) != std::string::npos;
    // A playback that stops says so in one line; it answers the failing
    // step's code, which may be -9 like the end of one that went on past
    // failures, so the answer alone does not tell the two apart.
    const bool stopped = logText.find("Playback stopped") != std::string::npos;
    if (stopped) RC_ASSERT(answer != 0 && force != FORCE_ALL);
    const bool ranToTheEnd =
        !drivePhaseEnded && !stopped && (answer == 0 || answer == -9 || answer == -200 || force == FORCE_ALL);
    SimControllerSpec& spec = m.spec(onto);
    for (const auto& entry : savedRoles(saved, from)) {
      const int d = entry.first;
      const SavedRole& role = entry.second;
      if (role.spareType == 0 || d >= kDrives) continue;
      const uint32_t slice = m.simDrive(onto, d).slice;
      size_t held = 0, wanted = 1;
      if (role.spareType == 1) {
        held = spec.failover.isGlobal(slice) ? 1 : 0;
      } else {
        wanted = role.assignedTo.size();
        for (const auto& set : spec.failover.dedicated) held += std::count(set.second.begin(), set.second.end(), slice);
      }
      const size_t logged = roleLinesFor(logText, onto, d);
      RC_LOG() << "drive " << d << ": saved spare type " << role.spareType << ", " << wanted << " wanted, " << held
               << " held, " << logged << " logged\n";
      if (ranToTheEnd) RC_ASSERT(held + logged >= wanted);
    }
    if (answer == 0) {
      RC_ASSERT(logText.find("Error in") == std::string::npos);
      RC_ASSERT(m.topLevelMembers(onto).size() == topLevelLogicalDrives(partOnto(saved, from, from)));
    }
  }
  void show(std::ostream& os) const override {
    static const char* const names[] = {"no force", "FORCE_ALL", "force for logical drives"};
    os << "play the saved controller " << from << " back onto controller " << onto << " ("
       << names[static_cast<int>(force)] << ")";
  }
};

}  // namespace
}  // namespace drivemodel
