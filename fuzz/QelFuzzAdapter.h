#pragma once
// A controller object for fuzz targets that need one without a controller:
// the enumeration record's availability is 4, so nothing is opened. Made
// once a process, under a path root that does not exist.

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/QelAdapter.h"
#include "rezapi/ByteRecord.h"

inline STORLIB_NS::QelAdapter* qelFuzzAdapter() {
  using namespace STORLIB_NS;
  setSystemRoot("/nonexistent-qel-fuzz-root");
  static QelAdapter* adapter = [] {
    _tagREZ_ADAPTER_ENUM_INFO record{};
    setRecordU32(record.bytes, ENUM_INFO_AVAILABILITY, 4);
    return new QelAdapter(&record, nullptr, 0, nullptr, nullptr);
  }();
  return adapter;
}
