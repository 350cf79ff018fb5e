#pragma once
// What the framework needs of the provider's storage gateway: the lock that
// serialises storage-library calls, the first fill of the instance cache, the
// stop of the event threads, the write path of client modifications and the
// routine table of extrinsic methods.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/QelObjectType.h"

CIM_FWF_NAMESPACE_BEGIN

class StorageGateway {
 public:
  // Status of the first cache fill when no controller was found.
  static constexpr uint32_t kNoControllers = 9;

  // The handle for KyvMutexLock and KyvMutexUnlock.
  virtual KyvMutexHandle getStorlibGuard() = 0;
  // Fills the instance cache from the storage library (start-up passes true,
  // true, false, false: take over the monitor's library object, flush the
  // cache, rebuild every controller, copy the new side to the old): 0 when a
  // controller was found, 9 when none was, another code when the fill failed.
  virtual uint32_t initialize(bool, bool, bool, bool) = 0;
  // Stops the event listener (and with it the RAID monitor), then the event
  // processor; 0 on success.
  virtual uint32_t terminate() = 0;
  // Applies changed properties to the object of the type that the keys name;
  // 0 on success, kChangeRefused (nothing changed) when a change names what
  // the object does not take: a property it lacks or cannot change, or a
  // value of the wrong type.
  static constexpr uint32_t kChangeRefused = 4;
  virtual uint32_t modifyInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                                  std::vector<CIMProperty>& changes) = 0;
  // Runs the routine of that name from the routine table on the path, under
  // the storage-library guard: 1 for a name the table does not know, else the
  // routine's result (0 success). A gateway without a routine table knows no
  // name.
  virtual uint32_t execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                           CIMMethodParam& out) {
    (void)path;
    (void)routine;
    (void)in;
    (void)out;
    return 1;
  }

 protected:
  ~StorageGateway() = default;
};

CIM_FWF_NAMESPACE_END
