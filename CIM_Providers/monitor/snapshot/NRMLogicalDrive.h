/*
 * Extends the base logical drive with texts, a creation time split into numbers and a task flag.
 * Both build() overloads fill the same members, so a drive read from the file can be compared with
 * one copied from the live model.
 */
#pragma once
// NRMLogicalDrive: a logical drive in the monitor's snapshot, element
// "LogicalDrive": the values the logical-drive comparisons read, its name
// and its creation time.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/snapshot/SnapshotOrigin.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

class NRMLogicalDrive : public STORLIB_NS::LogicalDrive {
 public:
  explicit NRMLogicalDrive(STORLIB_NS::Adapter* adapter);
  ~NRMLogicalDrive() override;

  bool isInstanceOf(const char* name) const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;
  void build(STORLIB_NS::LogicalDrive* live);
  void build(STORLIB_NS::SimpleXmlParser& parser);

  // Lets a caller tell an attribute the snapshot stored from a member that merely has its default.
  bool holdsValue(const char* attribute) const { return origin.holds(attributeList, attribute); }

  std::string logicalName;
  std::string secondaryLogicals;
  // These stay zero until a build() overload fills them, so a zero month or day means that no
  // creation date was taken.
  int32_t createMonth = 0;
  int32_t createDay = 0;
  int32_t createYear = 0;
  int32_t createHour = 0;
  int32_t createMinute = 0;
  int32_t createSecond = 0;
  int32_t createMilliSec = 0;
  bool bTaskInProgress = false;
  std::string LDPath;

 private:
  // Second half of the parser overload; it expects attributeList to be filled already.
  void takeAttributes();
  SnapshotOrigin origin;
};

CIM_NAMESPACE_END
