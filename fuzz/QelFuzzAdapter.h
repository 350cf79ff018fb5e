#pragma once
// Controller objects for fuzz targets that need one without a controller:
// the enumeration record's availability is 4, so nothing is opened, and the
// path root does not exist.

#include <memory>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "rezapi/vocabulary/ByteRecord.h"

// A fresh one, for targets whose input adds to the controller.
inline std::unique_ptr<STORLIB_NS::QelAdapter> newQelFuzzAdapter() {
  using namespace STORLIB_NS;
  setSystemRoot("/nonexistent-qel-fuzz-root");
  _tagREZ_ADAPTER_ENUM_INFO record{};
  setRecordU32(record.bytes, ENUM_INFO_AVAILABILITY, 4);
  return std::make_unique<QelAdapter>(&record, nullptr, 0, nullptr, nullptr);
}

// One made once a process, for targets that only read through it.
inline STORLIB_NS::QelAdapter* qelFuzzAdapter() {
  STORLIB_NS::setSystemRoot("/nonexistent-qel-fuzz-root");
  static STORLIB_NS::QelAdapter* adapter = newQelFuzzAdapter().release();
  return adapter;
}
