#pragma once
// The routines of the configuration as a whole: saving it as a document,
// playing a saved document back, the provider's configuration text, a
// storage setting made from pool capabilities, and whether scheduling is
// supported. None reads the object path but "CreateSetting".

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "SaveConfig": out "SavedConfiguration", the saved-configuration document.
_REZIF_Return RezifExSaveConfig(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "RestoreConfig": the "Configuration" text from its first "<System" on is
// played back ("ForceOption", "SlotIDFlag"), the library reporting to
// "/var/log/RestoreConfig.log" (path seam).
_REZIF_Return RezifExRestoreConfig(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "GetXmlConfig": the provider keeps no configuration text, so it answers
// 1 (not implemented) with no out-argument.
_REZIF_Return RezifExGetXmlConfig(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "CreateSetting" on a pool-capabilities path: out "NewSetting", the new
// setting's path. 4 without "SettingType" or when the path names no single
// instance; 3 for another class or a setting not made.
_REZIF_Return RezifExCreateSetting(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "schedule": out "supported", always false.
_REZIF_Return RezifExSchedule(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
