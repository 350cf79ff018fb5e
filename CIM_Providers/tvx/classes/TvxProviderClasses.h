#pragma once
// The tiering provider's ten CIM classes, one provider class each. The live
// classes read the tiering tree again on every enumeration; the count
// classes count what their list class enumerates; the member classes give
// the members of every pool and volume as the member methods build them.
// No adapter: no instances (the service excepted).
#include <vector>

#include "CIM_Providers/tvx/classes/TvxInstanceClass.h"

TVX_NAMESPACE_BEGIN

class TVX_VandrellProIdentity : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

class TVX_LogicalDevice : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  // Appends the devices' instances; false when there is no adapter.
  static bool collect(const CIMObjectPath& path, std::vector<CIMInstance>& out);
};

class TVX_VirtualPool : public TvxMethodClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  const char* methodIdProperty() const override { return "VirtualPoolId"; }
  // Appends the instances of the pools that are not internal; false when
  // there is no adapter.
  static bool collect(const CIMObjectPath& path, std::vector<CIMInstance>& out);
};

class TVX_VirtualVolume : public TvxMethodClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  const char* methodIdProperty() const override { return "VirtualVolumeId"; }
  static bool collect(const CIMObjectPath& path, std::vector<CIMInstance>& out);
};

class TVX_TierService : public TvxMethodClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
};

class TVX_LogicalDevices : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

class TVX_VirtualPools : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

class TVX_VirtualVolumes : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

class TVX_VirtualPoolMember : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

class TVX_VirtualVolumeSource : public TvxInstanceClass {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
};

// Gives every registry row of these classes its factory, where a row has
// none yet (a test build may have put its own class there first).
void installTieringClasses();

TVX_NAMESPACE_END
