#pragma once
// The DA target port implements the target SCSI endpoint of its controller.
// Beside the plain whole-text match of both SystemNames, each pair offered
// is traced, and a SystemName that is present but holds no text is a broken
// end: it fails the whole request (std::out_of_range) instead of being
// passed over.

#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

class TargetEndpointImplementation : public SimpleAssociation {
 public:
  TargetEndpointImplementation();

  bool MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>& extra) override;
};

HHR_NAMESPACE_END
