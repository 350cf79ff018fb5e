// CIM datetime text from a CIM client: parsing either refuses the text with
// std::out_of_range or gives a value whose 25-character text reads back to the
// same value; arithmetic on accepted values stays within its types.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "CIM_Providers/framework/values/CIMDateTime.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"

using qel::cim::fwf::CIMDateTime;
using qel::cim::fwf::CIMException;
using qel::cim::fwf::CommonFunctions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CommonFunctions::calculateTimeDifference(text);
  } catch (const std::out_of_range&) {
  }

  try {
    const CIMDateTime value(text);
    const std::string written = value.toString();
    if (written.size() != CIMDateTime::kTextLength) abort();
    for (size_t i = 0; i < written.size(); ++i)
      if (i != 14 && written[i] != text[i]) abort();
    const CIMDateTime again(written);
    if (again.toString() != written) abort();
    value.getTimeinUSecs();
    try {
      value.calculateTimeDifference(again);
      value.passedTimeOut(again, value);
    } catch (const CIMException& e) {
      if (e.getErrCode() != 1) abort();
    }
  } catch (const std::out_of_range&) {
  }
  return 0;
}
