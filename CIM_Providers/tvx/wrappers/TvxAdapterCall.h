#pragma once
// The shape every tiering wrapper shares: find the tree's tiering adapter,
// run one of its operations, copy its Ret to the caller and turn it into the
// wrapper's result, with the wrapper's log lines around it.
#include <string>
#include <vector>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/Ret.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"

TVX_NAMESPACE_BEGIN

constexpr unsigned int kWrapperSuccess = 0;
constexpr unsigned int kWrapperFailure = 3;

// The result of a Ret: 3 when its return code is not 0.
inline unsigned int wrapperResult(const zelt::Ret& ret) {
  return ret.getReturn() != 0 ? kWrapperFailure : kWrapperSuccess;
}

// `wrapper` is the wrapper's own name ("VandrellProVirtualPool::DeleteVirtualPool"),
// `operation` the adapter's ("deleteVirtualPool"). `call(adapter)` returns the
// operation's Ret. No adapter answers 3 with nothing called; an exception
// from the library answers 3 and leaves `ret` as it was.
template <typename Call>
unsigned int callTieringAdapter(const char* wrapper, const char* operation, zelt::Ret& ret, Call call) {
  unsigned int result = kWrapperFailure;
  try {
    zelt::ZeltAdapter* adapter = tieringAdapter();
    if (adapter == nullptr) {
      KyvLogMsg(KYV_LOG_DEBUG, "%s() - !!ERROR!! - ZeltAdapter object is NULL", wrapper);
    } else {
      KyvTrace((std::string("Calling ZeltAdapter::") + operation + "()").c_str());
      ret = call(*adapter);
      KyvTrace((std::string("Returned from ZeltAdapter::") + operation + "()").c_str());
      result = wrapperResult(ret);
    }
  } catch (...) {
    KyvTrace((std::string("Exception caught in Zelt Lib method: ZeltAdapter::") + operation + "() ").c_str());
    result = kWrapperFailure;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting %s() with Return: %u", wrapper, result);
  return result;
}

// A member query: `append(object, out)` for every object of `kind` whose
// `idOf` is `id`; 3 with `out` untouched when there is no adapter.
template <typename Object, typename IdOf, typename Append>
unsigned int queryMembers(const char* query, const char* kind, unsigned int id, IdOf idOf, Append append,
                          std::vector<CIMInstance>& out) {
  zelt::ZeltAdapter* adapter = tieringAdapter();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s() - !!ERROR!! - ZeltAdapter object is NULL", query);
    return kWrapperFailure;
  }
  zelt::forEachOfKind<Object>(adapter, kind, [&](Object& object) {
    if (idOf(object) == id) append(object, out);
  });
  return kWrapperSuccess;
}

TVX_NAMESPACE_END
