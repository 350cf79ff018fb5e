#pragma once
// The wrappers that address physical drives, sets of drives and SES
// enclosures, in the shared wrapper shape (WrapperShape.h). A drive set is
// sent to the controller its drives share: an empty list, or one whose drives
// name more than one controller, is refused with 4 before the library is
// reached.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "RaidLib/Util/EnumDispatchOptions.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorLibPlugin.h"

ACCESS_NAMESPACE_BEGIN

unsigned int rezifFlashSasHarddrive(_pdiskIdf key, std::string imagePath, unsigned long packetSize,
                                    unsigned char mode, STORLIB_NS::Ret& ret);
unsigned int flashSATADriveMicrocode(_pdiskIdf key, std::string imagePath, unsigned long packetSize,
                                     unsigned char mode, STORLIB_NS::Ret& ret);
// Write back (cache mode 0) when enabled, write through (1) otherwise.
unsigned int rezifPDiskSetWriteCacheEnable(_pdiskIdf key, bool enable, STORLIB_NS::Ret& ret);
// The password is passed on unexamined and never logged.
unsigned int rezifPDiskSecureErase(_pdiskIdf key, char* password, STORLIB_NS::Ret& ret);
unsigned int rezifLocateDevice(_pdiskIdf key, STORLIB_NS::EnumIdentifyOption option, STORLIB_NS::Ret& ret);
unsigned int rezifDownHardDrive(_pdiskIdf key, bool flag, STORLIB_NS::Ret& ret);
// `text` is not used.
unsigned int rezifStartHardDriveTask(_pdiskIdf key, STORLIB_NS::EnumHardDriveTask task, char* text,
                                     STORLIB_NS::Ret& ret);
unsigned int rezifDeleteJBOD(_pdiskIdf key, STORLIB_NS::Ret& ret);
unsigned int rezifCreateJBOD(_pdiskIdf key, STORLIB_NS::Ret& ret);
unsigned int rezifChangeDiskState(_pdiskIdf& key, STORLIB_NS::EnumPhysicalDeviceState state, STORLIB_NS::Ret& ret);

unsigned int rezifInitializeHardDrive(_pdiskIdf key, STORLIB_NS::Ret& ret);
unsigned int rezifAddDriveToVandrellPool(_pdiskIdf key, STORLIB_NS::Ret& ret);
unsigned int rezifProtectHardDriveSet(std::vector<_pdiskIdf>& keys, bool bAllDrives, bool bProtect,
                                      STORLIB_NS::Ret& ret);
unsigned int rezifInitializeHardDriveSet(std::vector<_pdiskIdf>& keys, bool flag, STORLIB_NS::Ret& ret);
unsigned int rezifRemoveDriveFromVandrellPool(std::vector<_pdiskIdf>& keys, STORLIB_NS::Ret& ret);
// Catching all; the list goes to the given controller, empty or not.
unsigned int rezifUninitializeHardDriveSet(unsigned short adapter, std::vector<_pdiskIdf>& keys,
                                           STORLIB_NS::Ret& ret);

// Channel in the upper, device in the lower 32 bits of the location.
unsigned int afaifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, STORLIB_NS::Ret& ret);
unsigned int oruifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, STORLIB_NS::Ret& ret);
// `mode` is passed as its lowest 8 bits.
unsigned int flashExpanderImage(_pdiskIdf key, std::string imagePath, STORLIB_NS::EnumSES2EnclosureUpgradeType type,
                                unsigned long packetSize, unsigned long mode, STORLIB_NS::Ret& ret);

ACCESS_NAMESPACE_END
