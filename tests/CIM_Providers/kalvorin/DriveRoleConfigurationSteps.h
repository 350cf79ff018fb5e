#pragma once
// A step of the provider's drive-role model test: the configuration saved
// through the client service's SaveConfig, the first controller cleared
// through the provider (its logical drives deleted, its global spares
// released), and the saved part of that controller given back through
// RestoreConfig with one of the force options. Included by
// DriveRoleModelTest.cpp where the steps are registered, after the model
// and its checks.
//
// What is expected: the save answers 0 and changes nothing; the other
// controller is untouched by the restore; every saved spare role is held
// afterwards or the restore's log names the drive with it; 0 means every
// saved logical drive was made again and no role was refused. On a
// controller whose drives all answer, a restore makes everything again:
// the model stays as it was, the logical drives under new numbers.

#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace kalvorintest {
namespace {

class ConfigurationDriver : public DriveRoleFixture {
 public:
  using DriveRoleFixture::Reply;

  static Reply saveConfig() { return call(clientServicePath(), "SaveConfig", broker->newArgs()); }
  static uint32_t restoreConfig(const std::string& document, uint32_t force) {
    return call(clientServicePath(), "RestoreConfig",
                broker->newArgs({{"Configuration", broker->text(document)},
                                 {"ForceOption", SimBroker::number(CMPI_uint32, force)},
                                 {"SlotIDFlag", SimBroker::number(CMPI_boolean, 0)}}))
        .value;
  }
  static std::string restoreLog() {
    std::ifstream in(root->file("var/log/RestoreConfig.log"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void dropRestoreLog() { std::remove(root->file("var/log/RestoreConfig.log").c_str()); }
  // What the second controller holds of roles and members.
  static std::string secondControllerText() {
    std::string text;
    simulator->locked([&] {
      const SimControllerSpec& spec = simulator->controller(1).spec();
      for (const SimPartition& p : spec.containers.table) {
        if (p.ownerId() == 0) continue;
        text += "partition " + std::to_string(p.primaryContainer()) + " slice " + std::to_string(p.slice()) + " live " +
                std::to_string(p.word(112) & 1u) + "; ";
      }
      for (uint32_t s : spec.failover.global) text += "global " + std::to_string(s) + "; ";
      for (const auto& set : spec.failover.dedicated) {
        for (uint32_t s : set.second) text += "dedicated " + std::to_string(set.first) + " " + std::to_string(s) + "; ";
      }
    });
    return text;
  }
  // The first controller's containers by name.
  static std::map<std::string, int> numbersByName() {
    std::map<std::string, int> numbers;
    simulator->locked([&] {
      for (const SimContainer& c : simulator->controller(0).spec().containers.containers) {
        if (c.present) numbers[c.name] = static_cast<int>(c.number);
      }
    });
    return numbers;
  }
};

// The saved document with the first controller's part alone: what a client
// gives back to put one controller's configuration onto it.
inline std::string firstControllerPart(const std::string& document) {
  const size_t first = document.find("<Controller ");
  const size_t last = document.rfind("</Controller>");
  if (first == std::string::npos || last == std::string::npos) return document;
  static const std::string kClose = "</Controller>";
  std::string part;
  for (size_t at = first; at != std::string::npos && at < last;) {
    const size_t close = document.find(kClose, at) + kClose.size();
    const std::string controller = document.substr(at, close - at);
    if (controller.find("controllerID=\"0\"") == controller.find("controllerID=\"")) part += controller;
    at = document.find("<Controller ", close);
  }
  return document.substr(0, first) + part + document.substr(last + kClose.size());
}

// The restore log's lines that name controller 0's drive with a spare role
// that was not given: left out (with the reason) or refused.
inline size_t refusedRoleLines(const std::string& log, uint32_t d) {
  const std::string drive = "Controller 0   Physical Drive " + std::to_string(d) + "   ";
  size_t lines = 0;
  for (const char* what : {"Hot spare role not played", "Error in creating global hot spare",
                           "Error in creating dedicated hot spare"}) {
    for (size_t at = log.find(drive + what); at != std::string::npos; at = log.find(drive + what, at + 1)) ++lines;
  }
  return lines;
}

struct SaveAndRestore : RoleCommand {
  uint32_t force = *rc::gen::element(0u, 1u, 2u);  // none, all, logical drives

  explicit SaveAndRestore(const RoleModel&) {}
  explicit SaveAndRestore(uint32_t forceOption) : force(forceOption) {}

  // Every drive answers and every member is whole: a restore onto the
  // cleared controller has all it needs.
  void checkPreconditions(const RoleModel& model) const override {
    for (const ModelDrive& d : model.drives) RC_PRE(!d.failed && !d.pulled && !d.deadMember && !d.rebuilding);
  }
  void apply(RoleModel&) const override {}

  void run(const RoleModel& model, RoleSystem& system) const override {
    const ControllerFacts before = RoleDriver::controllerFacts();
    const std::string other = ConfigurationDriver::secondControllerText();
    const ConfigurationDriver::Reply saved = ConfigurationDriver::saveConfig();
    RC_ASSERT(saved.value == 0u);
    RC_ASSERT(RoleDriver::controllerFacts().text() == before.text());
    std::string text;
    for (const SimNamedData& out : saved.out) {
      if (out.name == "SavedConfiguration" && out.data.type == CMPI_string && out.data.value.string != nullptr) {
        text = CMGetCharsPtr(out.data.value.string, nullptr);
      }
    }
    RC_ASSERT(!text.empty());

    for (const auto& l : model.logicalDrives) RC_ASSERT(RoleDriver::deleteLogicalDrive(system.numbers.at(l.first)) == 0u);
    std::vector<uint32_t> globals;
    for (uint32_t d = 0; d < kRoleDrives; ++d) {
      if (model.drives[d].global) globals.push_back(d);
    }
    if (!globals.empty()) RC_ASSERT(RoleDriver::unassignSpares(globals, "") == 0u);

    ConfigurationDriver::dropRestoreLog();
    const uint32_t answer = ConfigurationDriver::restoreConfig(firstControllerPart(text), force);
    RoleDriver::finishJobs();
    const std::string log = ConfigurationDriver::restoreLog();
    RC_LOG() << "restore answered " << answer << "\n" << log << "\n";
    RC_ASSERT(ConfigurationDriver::secondControllerText() == other);

    const std::map<std::string, int> numbers = ConfigurationDriver::numbersByName();
    const ControllerFacts facts = RoleDriver::controllerFacts();
    for (uint32_t d = 0; d < kRoleDrives; ++d) {
      const ModelDrive& m = model.drives[d];
      const size_t wanted = (m.global ? 1 : 0) + m.dedicatedTo.size();
      size_t held = facts.drives[d].global ? 1 : 0;
      for (const std::string& name : m.dedicatedTo) {
        const auto number = numbers.find(name);
        held += number != numbers.end() && facts.drives[d].dedicatedTo.count(static_cast<uint32_t>(number->second));
      }
      RC_LOG() << "drive " << d << ": " << wanted << " roles saved, " << held << " held\n";
      RC_ASSERT(held + refusedRoleLines(log, d) >= wanted);
    }
    bool everythingMade = true;
    for (const auto& l : model.logicalDrives) everythingMade = everythingMade && numbers.count(l.first) != 0;
    if (answer == 0u) {
      RC_ASSERT(everythingMade);
      RC_ASSERT(log.find("Error in") == std::string::npos);
    }
    // All drives answer, so the restore makes everything again.
    RC_ASSERT(answer == 0u);
    system.numbers.clear();
    for (const auto& l : model.logicalDrives) system.numbers[l.first] = numbers.at(l.first);
    expectControllerAsModelled(model, system);
    RoleDriver::viewsShowTheController();
  }
  void show(std::ostream& os) const override {
    static const char* const names[] = {"no force", "FORCE_ALL", "force for logical drives"};
    os << "SaveConfig, the controller cleared, RestoreConfig (" << names[force] << ")";
  }
};

}  // namespace
}  // namespace kalvorintest
