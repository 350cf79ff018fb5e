// Every event row the monitor raises, one line each, against the listing
// kept in data/event_rows.txt (checked once by hand against the event
// tables the rows come from). A change to any field of any row, a row
// added, lost or moved shows here; update the listing only with a change
// the event tables make too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/cycle/ControllerEventRows.h"
#include "CIM_Providers/monitor/drives/DriveEventRows.h"
#include "CIM_Providers/monitor/intake/ControllerEventTranslation.h"
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/progress/TaskEventRows.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::EventRow;

std::string text(const char* value) { return value == nullptr ? "-" : "\"" + std::string(value) + "\""; }
std::string flag(bool value) { return value ? "yes" : "no"; }

// One row as the fields a client's record takes from it: type, code (and
// whether the catalogue may renumber it under the short name), the
// description and its alternative, the event name, the object type and
// address, the controller and device fields, the recommended action.
std::string rowLine(const std::string& section, const EventRow& row) {
  std::ostringstream line;
  line << section << '\t' << row.type << '\t' << row.defaultCode << '\t' << (row.fixedCode ? "fixed" : "catalogue")
       << '\t' << text(row.shortName) << '\t' << text(row.key) << '\t' << text(row.replacementKey) << '\t'
       << row.replacementArgument << '\t' << text(row.eventName) << '\t' << static_cast<int>(row.objectType) << '\t'
       << flag(row.callsSerial) << '\t' << flag(row.callsSource) << '\t' << flag(row.callsComponent) << '\t'
       << static_cast<int>(row.componentType) << '\t' << text(row.actionKey) << '\t'
       << (row.actionWithArguments ? "with arguments" : "plain") << '\t' << flag(row.setsFruNumber) << '\t'
       << flag(row.setsSerialNumber) << '\t' << flag(row.setsModel) << '\t' << flag(row.addressesDevice) << '\t'
       << flag(row.leavesAddressUnset);
  return line.str();
}

std::string listing() {
  std::vector<std::string> lines = {
      "section\ttype\tcode\tcode from\tshort name\tkey\treplacement key\treplacement argument\tevent name\t"
      "object type\tcontroller serial\tsource\tcomponent\tcomponent type\taction key\taction\tFRU number\t"
      "serial number\tmodel\tdevice address\tno address"};
  const auto add = [&lines](const std::string& section, const auto& rows) {
    for (const EventRow& row : rows) lines.push_back(rowLine(section, row));
  };
  add("poll cycle", std::vector<EventRow>{CIM_NS::kNoControllers, CIM_NS::kStoredControllerRemoved,
                                          CIM_NS::kControllerRemoved, CIM_NS::kControllerAdded,
                                          CIM_NS::kControllerReplaced, CIM_NS::kCopyBackEnabled,
                                          CIM_NS::kCopyBackDisabled});
  add("controller state", CIM_NS::adapterStateRows());
  add("controller comparison", CIM_NS::adapterComparisonRows());
  add("enclosures", CIM_NS::enclosureStateRows());
  add("passed through", CIM_NS::passThroughRows());
  add("translated", CIM_NS::translationRows());
  add("drives", CIM_NS::driverows::kAll);
  // Every form of the failed and predictive-failure rows, which the checks
  // choose by pool, replacement phrase and FRU number.
  for (bool inPool : {false, true}) {
    for (bool hasReplacement : {false, true}) {
      for (bool hasFru : {false, true}) {
        lines.push_back(rowLine("drive failures", CIM_NS::driverows::defunctRow(inPool, hasReplacement, hasFru)));
        if (!inPool) lines.push_back(rowLine("drive failures", CIM_NS::driverows::pfaRow(hasReplacement, hasFru)));
      }
    }
  }
  add("logical drives", CIM_NS::logicalrows::kAll);
  for (const CIM_NS::LogicalTaskRows& kind : CIM_NS::kLogicalTaskRows) {
    for (const EventRow* row : {kind.started, kind.stopped, kind.running, kind.completed, kind.aborted, kind.failed,
                                kind.preempted}) {
      if (row != nullptr) lines.push_back(rowLine("logical-drive tasks", *row));
    }
  }
  lines.push_back(rowLine("logical-drive tasks", CIM_NS::kInitializeStoppedAtStart));
  for (const CIM_NS::DriveTaskRows& kind : CIM_NS::kDriveTaskRows) {
    for (const EventRow* row : {kind.started, kind.stopped, kind.running, kind.completed, kind.failed}) {
      if (row != nullptr) lines.push_back(rowLine("drive tasks", *row));
    }
  }
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(EventRowListing, EveryRowMatchesTheListing) {
  const std::string golden = readFile(std::string(MONITOR_TEST_DATA_DIR) + "/event_rows.txt");
  const std::string actual = listing();
  if (actual == golden) return;
  // The listing as the code gives it, for a look at the difference.
  const std::string written = ::testing::TempDir() + "event_rows.actual.txt";
  std::ofstream(written) << actual;
  std::istringstream want(golden);
  std::istringstream got(actual);
  std::string wanted;
  std::string found;
  for (int number = 1;; ++number) {
    const bool moreWanted = static_cast<bool>(std::getline(want, wanted));
    const bool moreFound = static_cast<bool>(std::getline(got, found));
    if (!moreWanted && !moreFound) break;
    if (moreWanted && moreFound && wanted == found) continue;
    ADD_FAILURE() << "line " << number << "\n  listing: " << (moreWanted ? wanted : "(none)")
                  << "\n  code:    " << (moreFound ? found : "(none)") << "\nthe code's listing: " << written;
    return;
  }
}

}  // namespace
}  // namespace monitortest
