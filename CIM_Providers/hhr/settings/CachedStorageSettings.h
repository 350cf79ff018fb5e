#pragma once
// The settings the instance cache keeps whole (the fixed settings of each
// controller's primordial pool and the settings clients generate from
// capabilities), answered as stored. They raise no indications; a client
// cannot create, change or delete them.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

template <_eQELObjectType Type, const char* ClassName>
class CachedStorageSettings : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return Type; }
  std::string getClassPrefix() override { return ""; }
  bool getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) override { return false; }
  std::string getConcreteClassName() override { return ClassName; }
};

inline constexpr char kPrimordialFixedSettingsClass[] = "QEL_PrimordialFixedStorageSettings";
inline constexpr char kPrimordialGeneratedSettingsClass[] = "QEL_PrimordialGeneratedStorageSettings";
inline constexpr char kConcreteGeneratedSettingsClass[] = "QEL_ConcreteGeneratedStorageSettings";

using QEL_PrimordialFixedStorageSettings = CachedStorageSettings<QEL_OBJ_FIXED_SETTINGS, kPrimordialFixedSettingsClass>;
using QEL_PrimordialGeneratedStorageSettings =
    CachedStorageSettings<QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS, kPrimordialGeneratedSettingsClass>;
using QEL_ConcreteGeneratedStorageSettings =
    CachedStorageSettings<QEL_OBJ_CONCRETE_GENERATED_SETTINGS, kConcreteGeneratedSettingsClass>;

HHR_NAMESPACE_END
