#pragma once
// The drive classes' cases start from the seeded drive views (see
// provider/DriveViews.h) with the drive classes known to the object manager.
#include <cctype>

#include "sim/cmpi/DriveClassList.h"
#include "tests/CIM_Providers/hhr/HhrProviderTestSupport.h"

namespace hhrtest {

class DriveTest : public HhrTest {
 protected:
  void SetUp() override {
    HhrTest::SetUp();
    addDriveClasses(p->broker);
    seed(false);
  }
  void seed(bool faulty) {
    reinterpret_cast<void (*)(bool)>(p->host.symbol("hhrTestSeedDrives"))(faulty);
  }
  // The id-bearing key of each instance or path, in order.
  static std::vector<std::string> valuesOf(const std::vector<std::string>& lines, const std::string& key) {
    std::vector<std::string> values;
    for (const std::string& line : lines) {
      const std::string marker = key + ":string=\"";
      size_t at = line.find(marker);
      while (at != std::string::npos && at > 0 && isalpha(static_cast<unsigned char>(line[at - 1]))) {
        at = line.find(marker, at + 1);
      }
      if (at == std::string::npos) {
        values.push_back("<none>");
        continue;
      }
      const size_t from = at + marker.size();
      values.push_back(line.substr(from, line.find('"', from) - from));
    }
    return values;
  }
  // "<antecedent id> > <dependent id>" of each association instance, by the
  // two ends' id keys.
  static std::vector<std::string> pairsOf(const std::vector<std::string>& instances, const char* antecedentKey,
                                          const char* dependentKey) {
    std::vector<std::string> pairs;
    for (const std::string& instance : instances) {
      const std::string body = instance.substr(instance.find('{'));
      const size_t split = body.find(":ref=", body.find(":ref=") + 1);
      pairs.push_back(valuesOf({body.substr(0, split)}, antecedentKey)[0] + " > " +
                      valuesOf({body.substr(split)}, dependentKey)[0]);
    }
    return pairs;
  }
  std::vector<std::string> pairsOf(const char* association, const char* antecedentKey, const char* dependentKey) {
    return pairsOf(p->enumerate(p->path(kNs, association)).instances, antecedentKey, dependentKey);
  }
  CMPIObjectPath* controller(const char* name) {
    return p->path(kNs, "QEL_ControllerComputerSystem",
                   {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", name}});
  }
  CMPIObjectPath* drivePath(const char* className, const std::string& id, const std::string& system = "") {
    const std::string controller = system.empty() ? "qelController_" + id.substr(0, id.find('_')) : system;
    return p->path(kNs, className,
                   {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"SystemName", controller},
                    {"CreationClassName", "QEL_DiskDrive"},
                    {"DeviceID", id}});
  }
};

using Ids = std::vector<std::string>;

}  // namespace hhrtest
