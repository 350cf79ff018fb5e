// The tiering provider's registration table: its ten provider classes, in
// registration order. Every start registers all of them.
#include "CIM_Providers/framework/PluginRegistrationTable.h"

// Holds constant rows that pair a lower-case key with the mixed-case class name and the plug-in
// kind. The keys match kRegistrationKeys in PluginNameFilter.cpp; one added only here would be
// listed in the provider's own namespace but in no other. More rows than kRowCount fail to
// compile, while fewer leave zero-filled rows at the end.
CIM_FWF_NAMESPACE_BEGIN

const PluginRegistrationRow PluginRegistrationTable::kRows[PluginRegistrationTable::kRowCount] = {
    /*  1 */ {"tvx_vandrellproidentity", "TVX_VandrellProIdentity", PluginKind::Instance},
    /*  2 */ {"tvx_logicaldevice", "TVX_LogicalDevice", PluginKind::Instance},
    /*  3 */ {"tvx_logicaldevices", "TVX_LogicalDevices", PluginKind::Instance},
    /*  4 */ {"tvx_virtualpoolmember", "TVX_VirtualPoolMember", PluginKind::Instance},
    /*  5 */ {"tvx_virtualpool", "TVX_VirtualPool", PluginKind::Instance},
    /*  6 */ {"tvx_virtualpools", "TVX_VirtualPools", PluginKind::Instance},
    /*  7 */ {"tvx_virtualvolumesource", "TVX_VirtualVolumeSource", PluginKind::Instance},
    /*  8 */ {"tvx_virtualvolume", "TVX_VirtualVolume", PluginKind::Instance},
    /*  9 */ {"tvx_virtualvolumes", "TVX_VirtualVolumes", PluginKind::Instance},
    /* 10 */ {"tvx_tierservice", "TVX_TierService", PluginKind::Instance},
};

CIM_FWF_NAMESPACE_END
