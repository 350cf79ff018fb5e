#pragma once
// A get answers only the instances whose path equals the request's (class
// without regard to case, every key by name and value), so a request that
// names a drive by part of its keys, or through a class the drive has no
// instance of, finds nothing.

#include <vector>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

template <typename Base>
class ExactPathGet : public Base {
 public:
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    std::vector<CIMInstance> found;
    Base::getCIMInstance(path, found);
    for (CIMInstance& instance : found) {
      if (instance.getPath() == path) out.push_back(instance);
    }
  }
};

HHR_NAMESPACE_END
