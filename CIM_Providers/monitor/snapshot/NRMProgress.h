#pragma once
// NRMProgress: one background task stored with the monitor's snapshot,
// element "Progress": its ID, type, state and percentage, the address it
// runs on, the controller's serial number and the logical drive's unique ID.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/Addr.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

CIM_NAMESPACE_BEGIN

class NRMProgress : public STORLIB_NS::RaidObject {
 public:
  static constexpr uint64_t kUnset = 0x7fffffff;

  NRMProgress();
  // Copies the task values, the address, the serial and the unique ID;
  // nothing of the tree node.
  NRMProgress(const NRMProgress& other);
  NRMProgress& operator=(const NRMProgress& other);
  ~NRMProgress() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(STORLIB_NS::Writer* writer) const override;

  void build(const NRMProgress* other);
  void build(STORLIB_NS::SimpleXmlParser& parser);

  uint64_t taskID = kUnset;
  uint64_t taskType = kUnset;
  uint64_t taskState = kUnset;
  uint64_t percentageComplete = kUnset;
  // The task's own address, not the node's.
  STORLIB_NS::Addr address;
  std::string adapterSerial;
  uint64_t LDUniqueID = 0;
};

CIM_NAMESPACE_END
