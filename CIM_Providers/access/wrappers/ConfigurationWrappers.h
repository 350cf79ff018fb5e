#pragma once
// The wrappers behind the configuration methods: the saved-configuration
// document, its playback onto the controllers and the clearing of one
// controller's configuration. Every exception, a missing library included,
// gives 8.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/Ret.h"

ACCESS_NAMESPACE_BEGIN

// Replaces document with the XML declaration, the local date and time
// comments, the comments on the settings a user may edit, then the
// library's user configuration of every controller. The comments are
// written whatever the result: 0, 6 when the library refused the
// configuration, 8 when it could not be asked.
unsigned int rezifSaveConfig(std::string& document, STORLIB_NS::Ret& ret);

// Hands a saved configuration to the library, which applies it and appends
// its report to logFile: 0 or 6.
unsigned int rezifPlayConfig(char** pXmlIN, long buffersize, STORLIB_NS::EnumForceOption force, char* logFile,
                             bool slotIDFlag, STORLIB_NS::Ret& ret);

// Clears one controller: power-management limits to zero, every logical
// drive deleted, then hot spares, SSD-cache pool members and JBODs released
// and every other drive made ready. 10 when the controller is not on the
// live tree (before the first change or after the rebuild), 6 at the first
// failing step (what was done stays done).
unsigned int RezifResetConfig(unsigned short adapter, STORLIB_NS::Ret& ret);

ACCESS_NAMESPACE_END
