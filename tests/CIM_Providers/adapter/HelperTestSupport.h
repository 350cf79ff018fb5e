#pragma once
// The test broker and helpers shared by the conversion tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "CIM_Providers/adapter/CMPIHelper.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "tests/CIM_Providers/adapter/provider/FrameworkText.h"
#include "sim/cmpi/SimBroker.h"

namespace cmpitest {

using namespace cmpisim;
using CIM_NS::adap::cmpi::CMPIHelper;

inline std::string localHost() {
  char host[256] = {0};
  gethostname(host, sizeof(host) - 1);
  return host;
}

template <typename T, typename Face>
T* simOf(const Face* face) {
  if (face == nullptr) return nullptr;
  if (face->hdl == nullptr) return static_cast<T*>(hiddenObject(face));
  return static_cast<T*>(static_cast<SimObject*>(face->hdl));
}

// The code of the CIMException a call throws; -1 when it throws none.
template <typename Call>
long long thrownCode(Call call, std::string* message = nullptr) {
  try {
    call();
  } catch (const CIMException& e) {
    if (message != nullptr) *message = e.getErrMessage();
    return e.getErrCode();
  }
  return -1;
}

}  // namespace cmpitest
