/*
 * Defines the event base's destructor out of line; nothing else is needed.
 */
#include "CIM_Providers/framework/AbstractEventProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

AbstractEventProviderPlugin::~AbstractEventProviderPlugin() = default;

CIM_FWF_NAMESPACE_END
