#pragma once
// Firmware for a controller, microcode for a drive and an image for an
// enclosure's expander, each from a file the client staged first: the path
// it names must be an existing regular file of the provider's staging
// directory, else the call is refused with the method's invalid-argument
// code (3 for the controller firmware, 4 otherwise) and nothing is sent.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "InstallOrUpgradeFirmware" on the controller view: "fwImagesAbsPath".
// 26 when the board does not take the image.
_REZIF_Return RezifExInstallOrUpgradeFirmware(const CIMObjectPath& path, const CIMMethodParam& in,
                                              CIMMethodParam& out);
// "upgradeSASDriveMicrocode" / "upgradeSATADriveMicrocode": the drive of the
// first "pdiskIdentifiers" entry, "fwFilePath", "packetSize", "mode" (its low
// 8 bits reach the drive).
_REZIF_Return RezifExFlashSasHarddrive(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExFlashSATADriveMicrocode(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "flashExpanderImage": "expanderIdentifiers", "flashExpanderImage",
// "packetSize", "TYPE", "mode".
_REZIF_Return RezifExFlashExpanderImage(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
