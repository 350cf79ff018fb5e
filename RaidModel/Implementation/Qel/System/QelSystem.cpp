/*
 * Lists the controllers through the controller API and hangs a QelAdapter for each record below
 * the system root. A build first copies the enumeration records into a vector through a static
 * callback. For each record it then looks for an open handle in the library's current tree,
 * constructs the adapter with that handle or null, adds it to the tree and lets it build its
 * children. The list behind getQelAdapter is kept by the add and remove notifications, not by the
 * build itself. Failures go into the caller's Ret, and in a full build one failing controller does
 * not stop the others.
 */
#include "RaidModel/Implementation/Qel/System/QelSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorLib.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// The enumeration record's long serial number when the controller has none.
constexpr uint32_t kNoLongSerial = 0xFFFFFFFFu;
constexpr size_t kSecondSerialWord = ENUM_INFO_SERIAL_NUMBER + 4;

// The same serial number on the same device node: controllers of equal
// serial numbers each keep their own handle.
bool isSameController(Adapter* candidate, const _tagREZ_ADAPTER_ENUM_INFO& record) {
  const uint32_t word0 = recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER);
  const uint32_t word1 = recordU32(record.bytes, kSecondSerialWord);
  const uint32_t longSerial = recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER3);
  // A first serial word of 0 never matches, so a controller object that has none set cannot give
  // its handle away.
  if (candidate == nullptr || candidate->serialNum0 == 0 || candidate->serialNum0 != word0) return false;
  // The second word and the long serial number count only when the record has a long one;
  // otherwise the first word and the device name decide.
  if (longSerial != kNoLongSerial && (candidate->serialNum1 != word1 || candidate->longSerialNum != longSerial)) {
    return false;
  }
  // Must come before the cast below, since the library's tree is typed as plain Adapter.
  if (!candidate->isInstanceOf("QelAdapter")) return false;
  return static_cast<QelAdapter*>(candidate)->getAdapterName() == QelAdapter::nameInRecord(record);
}

}  // namespace

QelSystem::QelSystem() : System(STORLIB_QEL) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSystem::QelSystem()");
}

QelSystem::~QelSystem() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelSystem::~QelSystem");
}

bool QelSystem::isInstanceOf(const char* name) const {
  return (name != nullptr && std::strcmp(name, "QelSystem") == 0) || System::isInstanceOf(name);
}

const char* QelSystem::typeName() const { return "QelSystem"; }

void QelSystem::descendantAdded(RaidObject* node) {
  System::descendantAdded(node);
  // The list grows in the order of adding, and that order is what the index of getQelAdapter
  // counts.
  if (node != nullptr && node->isInstanceOf("QelAdapter")) qelAdapterList.push_back(static_cast<QelAdapter*>(node));
}

// A deleted controller leaves the list too, so that getQelAdapter never
// hands out a freed object.
void QelSystem::descendantRemoved(RaidObject* node) {
  System::descendantRemoved(node);
  // Compared by address alone, without asking the node for its type; a node that is not in the
  // list removes nothing.
  qelAdapterList.erase(std::remove(qelAdapterList.begin(), qelAdapterList.end(), node), qelAdapterList.end());
}

QelAdapter* QelSystem::getQelAdapter(unsigned long index) const {
  return index < qelAdapterList.size() ? qelAdapterList[index] : nullptr;
}

unsigned int QelSystem::rezCountAdapterCallback(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO*, void* context) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::rezCountAdapterCallback()");
  // The context is the counter that getControllerCount passes in; records that come with a failure
  // status are not counted.
  if (status == REZ_STS_SUCCESS && context != nullptr) ++*static_cast<unsigned long*>(context);
  return REZ_STS_SUCCESS;
}

unsigned int QelSystem::rezEnumAdapterCallback(unsigned int status, _tagREZ_ADAPTER_ENUM_INFO* record,
                                               void* context) {
  if (status == REZ_STS_SUCCESS && record != nullptr && context != nullptr) {
    // Stores a copy of the record, so the vector does not depend on the API's own memory after the
    // callback returns. The context must be the vector that enumerate passes.
    static_cast<std::vector<_tagREZ_ADAPTER_ENUM_INFO>*>(context)->push_back(*record);
  }
  return REZ_STS_SUCCESS;
}

unsigned long QelSystem::getControllerCount(StorLib*, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::getControllerCount()");
  ret.setReturn(0);
  unsigned long count = 0;
  try {
    const unsigned int status = RezEnumAdaptersA(nullptr, "", &count, rezCountAdapterCallback);
    if (status != REZ_STS_SUCCESS) QEL_API_ERROR(ret, "RezEnumAdapters()", status);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return count;
}

unsigned int QelSystem::enumerate(std::vector<_tagREZ_ADAPTER_ENUM_INFO>& records) {
  return RezEnumAdaptersA(nullptr, "", &records, rezEnumAdapterCallback);
}

void* QelSystem::takeOverHandle(StorLib* storLib, const _tagREZ_ADAPTER_ENUM_INFO& record) {
  if (storLib == nullptr) return nullptr;
  // Rebuilds leave earlier objects of a controller in the tree: the handle
  // is with the newest one that still holds it.
  QelAdapter* holder = nullptr;
  const unsigned long count = storLib->getNumAdapters();
  for (unsigned long i = 0; i < count; ++i) {
    Adapter* candidate = storLib->getAdapter(i);
    if (!isSameController(candidate, record)) continue;
    QelAdapter* previous = static_cast<QelAdapter*>(candidate);
    // A later match replaces an earlier one, and objects without a handle are passed over. With
    // matches at 0, 2 and 5 where 5 has a null handle, the handle comes from 2.
    if (previous->getHandle() != nullptr) holder = previous;
  }
  return holder != nullptr ? holder->handOverHandle() : nullptr;
}

bool QelSystem::addController(StorLib* storLib, _tagREZ_ADAPTER_ENUM_INFO& record, unsigned long index, Ret& ret) {
  std::unique_ptr<QelAdapter> adapter;
  try {
    void* cachedHandle = takeOverHandle(storLib, record);
    if (cachedHandle == nullptr) {
      QelTracePrintf("Did not find cached adapter object to reuse for serial number:0x%x 0x%x 0x%x",
                     recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER), recordU32(record.bytes, kSecondSerialWord),
                     recordU32(record.bytes, ENUM_INFO_SERIAL_NUMBER3));
    }
    // A null cachedHandle is passed on as it is and tells the adapter that no handle was taken
    // over.
    adapter.reset(new QelAdapter(&record, this, index, cachedHandle, &ret));
  } catch (...) {
    QEL_RESOURCE_ERROR(ret, "new QelAdapter(&(*it), this, iAdapter, &retOUT)");
    return false;
  }
  // Exceptions from here on pass to the caller.
  QelAdapter* added = adapter.get();
  // The unique_ptr still owns the adapter during this call, so an exception here destroys it.
  addChild(added);
  adapter.release();  // the tree owns it now
  // The adapter is already part of the tree, so an exception from here does not take it out again.
  added->buildChildren(ret);
  return true;
}

void QelSystem::buildChildren(StorLib* storLib, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::buildChildren(Ret & retOUT)");
  try {
    std::vector<_tagREZ_ADAPTER_ENUM_INFO> records;
    const unsigned int status = enumerate(records);
    // Running out of adapters is the normal end of an enumeration and not an error.
    if (status != REZ_STS_SUCCESS && status != REZ_STS_ALL_ADAPTERS_ITERATED) {
      QEL_API_ERROR(ret, "RezEnumAdapters", status);
      // After other errors the records that did arrive are still built.
      if (status == REZ_STS_NO_SUCH_ADAPTER) return;
    }
    // The position in the enumeration becomes the adapter's index, and
    // buildChildrenForSingleAdapter selects by the same position.
    for (size_t i = 0; i < records.size(); ++i) {
      try {
        addController(storLib, records[i], i, ret);
      } catch (...) {
        // The controller's own failures are already in ret; go on with the
        // next one.
      }
    }
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
}

void QelSystem::buildChildrenForSingleAdapter(StorLib* storLib, unsigned long index, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelSystem::buildChildrenForSingleAdapter(StorLib *pStorLibIN, ULONG indexIN, Ret & retOUT)");
  try {
    std::vector<_tagREZ_ADAPTER_ENUM_INFO> records;
    const unsigned int status = enumerate(records);
    if (status != REZ_STS_SUCCESS && status != REZ_STS_ALL_ADAPTERS_ITERATED) {
      QEL_API_ERROR(ret, "RezEnumAdapters", status);
    }
    if (index < records.size()) {
      try {
        // Only a controller that was added and built returns here; everything else reaches the
        // bad-parameter report below.
        if (addController(storLib, records[index], index, ret)) return;
      } catch (...) {
        StorDebugTracer caught(STORLIB_QEL, STOR_DEBUG_TRACE,
                               "buildChildrenForSingleAdapter(StorLib *pStorLibIN, ULONG indexIN, Ret & retOUT) - "
                               "exception caught");
      }
    }
    QEL_BAD_PARAMETER(ret,
                      "buildChildrenForSingleAdapter(StorLib *pStorLibIN, ULONG indexIN, Ret & retOUT) - invalid "
                      "indexIN specified",
                      static_cast<int>(index));
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
}

void QelSystem::disableDebugLogging(Ret& ret) {
  const unsigned int status = RezDisableDebugLogs();
  // On success ret is left as the caller passed it.
  if (status != REZ_STS_SUCCESS) QEL_API_ERROR(ret, "RezDisableDebugLogs", status);
}

STOR_NAMESPACE_END
