#pragma once
// "QEL_ConcreteJob": the controllers' background tasks as the job view of the
// instance cache holds them (properties under their own names), the two job
// methods handed to their routines, and, as the observer of job changes, the
// life-cycle indications of a job and the hand-over of an ended job to
// "QEL_CompletedJob".

#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcreteJob : public AbstractCachedInstanceProviderPlugin {
 public:
  // The kind of change the completed-job remover reports after it dropped a
  // record; it raises no indication.
  static constexpr uint32_t kCompletedJobRemoved = 4;

  QEL_ConcreteJob();

  // Kinds 0, 1 and 2 raise creation, deletion and modification indications;
  // a deletion first hands the job's record over. Kind 4 and unknown kinds
  // send nothing.
  void EventNotify(_eQELObjectType type, _eQELEventType event, std::string timeStamp,
                   std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& properties) override;
  _eQELObjectType getViewClass() override { return QEL_OBJ_JOB; }
  std::string getClassPrefix() override { return std::string(); }
  // "RequestStateChange" and "ChangeTaskPriority" only: 0 when the routine
  // succeeded, 3 for every failure.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  bool getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) override { return false; }
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& viewKeys) override;
  std::string getConcreteClassName() override { return "QEL_ConcreteJob"; }

  // Turns the ended job's properties into a record for "QEL_CompletedJob".
  void pushCompletedJobObjects(std::vector<CIMProperty> properties);
};

HHR_NAMESPACE_END
