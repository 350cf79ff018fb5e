// A DA target port and a target endpoint relate by equal SystemName texts;
// an end whose SystemName is present but holds no text fails the request.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CIM_Providers/hhr/associations/TargetEndpointImplementation.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

CIMInstance end(const char* className) { return CIMInstance(className); }

CIMInstance named(const char* className, const std::string& system) {
  CIMInstance instance(className);
  instance.addProperty(CIMProperty("SystemName", CIMValue<std::string>(system, false, false), true, PDT_STRING, true));
  return instance;
}

TEST(TargetEndpointImplementation, EqualSystemNamesRelateAndATextlessOneFails) {
  TargetEndpointImplementation association;
  std::vector<CIMProperty> extra;
  CIMInstance port = named("QEL_DATargetPort", "qelController_0");
  CIMInstance own = named("QEL_TargetSCSIProtocolEndPoint", "qelController_0");
  CIMInstance other = named("QEL_TargetSCSIProtocolEndPoint", "qelController_1");
  CIMInstance missing = end("QEL_TargetSCSIProtocolEndPoint");
  EXPECT_TRUE(association.MatchInstances(port, own, extra));
  EXPECT_FALSE(association.MatchInstances(port, other, extra));
  EXPECT_FALSE(association.MatchInstances(port, missing, extra));
  EXPECT_TRUE(extra.empty());

  CIMInstance textless("QEL_TargetSCSIProtocolEndPoint");
  textless.addProperty(CIMProperty("SystemName", CIMValue<std::string>(std::vector<std::string>{}, false, false), true,
                                   PDT_STRING, true));
  EXPECT_THROW(association.MatchInstances(port, textless, extra), std::out_of_range);
  EXPECT_THROW(association.MatchInstances(textless, own, extra), std::out_of_range);
}

}  // namespace
}  // namespace hhrtest
