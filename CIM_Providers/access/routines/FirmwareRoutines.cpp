/*
 * Turns a client's request to flash a controller, a drive or an expander into one library call.
 * Each routine reads its arguments in a fixed order, stops at the first bad one, checks that the
 * image path names a staged file and then calls the wrapper for its device. The two drive routines
 * differ only in that wrapper, which flashDriveMicrocode takes as a function pointer. The
 * wrapper's answer becomes the method's result, so library codes reach the client unchanged.
 */
#include "CIM_Providers/access/routines/FirmwareRoutines.h"

#include <errno.h>
#include <fcntl.h>

#include <string>
#include <vector>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/staging/StagedPaths.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/access/wrappers/DriveWrappers.h"
#include "RaidLib/Util/SystemPaths.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// True when the client's path names a staged regular file.
bool isStagedImage(const std::string& clientPath, const char* argument) {
  // Opening the file for reading is the whole test; its content is not looked at. The log line
  // reads errno straight after the failed open, so no other call should be put between the two.
  StagedEntry entry;
  if (openStagedFile(clientPath, O_RDONLY, entry)) return true;
  KyvLogMsg(KYV_LOG_ERROR, "%s %s is not a staged file, code %x", argument, clientPath.c_str(), errno);
  return false;
}

// The drive named by the first entry of a string array argument.
_REZIF_Return requireDrive(const CIMMethodParam& in, const char* name, const char* description, _pdiskIdf& drive) {
  std::vector<std::string> identifiers;
  // The empty test has to stand before front(), which is undefined on an empty vector. Of a list
  // "A", "B" only A is parsed and B is ignored. The caller may use drive only after REZIF_SUCCESS.
  if (readStringListArgument(in, name, identifiers) == ArgumentRead::Found && !identifiers.empty() &&
      parseDeviceId(identifiers.front(), drive))
    return REZIF_SUCCESS;
  KyvLogMsg(KYV_LOG_DEBUG, "No valid data for %s", description);
  return REZIF_INVALID_PARAM;
}

using MicrocodeWrapper = unsigned int (*)(_pdiskIdf, std::string, unsigned long, unsigned char, STORLIB_NS::Ret&);

_REZIF_Return flashDriveMicrocode(const CIMMethodParam& in, MicrocodeWrapper wrapper, const char* wrapperName) {
  _pdiskIdf drive;
  std::string imagePath;
  uint16_t packetSize = 0;
  uint16_t mode = 0;
  // The result runs down the chain: after the first failure the later reads are skipped, and the
  // client gets the code of the first bad argument. The file is tested last, once all four
  // arguments are known.
  _REZIF_Return result = requireDrive(in, "pdiskIdentifiers", "PdiskIdentifiers", drive);
  if (result == REZIF_SUCCESS) result = requireArgument(readStringArgument, in, "fwFilePath", "fwFilePath", imagePath);
  if (result == REZIF_SUCCESS) result = requireArgument(readUint16Argument, in, "packetSize", "packetSize", packetSize);
  if (result == REZIF_SUCCESS) result = requireArgument(readUint16Argument, in, "mode", "mode", mode);
  if (result != REZIF_SUCCESS) return result;
  if (!isStagedImage(imagePath, "fwFilePath")) return REZIF_INVALID_PARAM;
  // Only the low byte of mode is passed on, so 0x0105 reaches the wrapper as 0x05, while
  // packetSize is widened from 16 bits without change.
  STORLIB_NS::Ret ret;
  // The drive's image reader takes the path as a fixed one, under the root.
  const unsigned int answer = wrapper(drive, imagePath, packetSize, static_cast<unsigned char>(mode & 0xFF), ret);
  KyvLogMsg(KYV_LOG_DEBUG, "%s %s", wrapperName, answer == REZIF_SUCCESS ? "succeeded" : "failed");
  return static_cast<_REZIF_Return>(answer);
}

}  // namespace

_REZIF_Return RezifExInstallOrUpgradeFirmware(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  KyvTrace("Entering QelREZIfExecute::RezifExInstallOrUpgradeFirmware()");
  std::string imagePath;
  // A missing path is reported before the controller key is read, so it decides the result when
  // both are missing.
  if (readStringArgument(in, "fwImagesAbsPath", imagePath) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "AbsolutePath is empty, it is a mandatory field");
    KyvTrace("Exiting QelREZIfExecute::RezifExInstallOrUpgradeFirmware()");
    return REZIF_FAIL;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "[InstallOrUpgradeFirmware] New fwImagesAbsPath = %s", imagePath.c_str());
  // A flash is never sent to a controller the caller did not name.
  uint16_t controller = 0;
  const _REZIF_Return key = readControllerKey(path, controller);
  // A bad key skips the file test and is returned with its own code; only an unstaged image gives
  // REZIF_FAIL. Holding both results in variables lets one exit trace serve every outcome from
  // here on.
  const bool staged = key == REZIF_SUCCESS && isStagedImage(imagePath, "fwImagesAbsPath");
  KyvTrace("Exiting QelREZIfExecute::RezifExInstallOrUpgradeFirmware()");
  if (key != REZIF_SUCCESS) return key;
  if (!staged) return REZIF_FAIL;
  STORLIB_NS::Ret ret;
  // The controller's image reader opens the path as given (with the parts
  // named after it, beside it in the same private directory).
  return static_cast<_REZIF_Return>(rezifUpgradeControllerFirmware(controller, systemPath(imagePath), ret));
}

_REZIF_Return RezifExFlashSasHarddrive(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  return flashDriveMicrocode(in, rezifFlashSasHarddrive, "rezifFlashSasHarddrive");
}

_REZIF_Return RezifExFlashSATADriveMicrocode(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  return flashDriveMicrocode(in, flashSATADriveMicrocode, "flashSATADriveMicrocode");
}

_REZIF_Return RezifExFlashExpanderImage(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  std::string identifier;
  _pdiskIdf expander;
  std::string imagePath;
  uint32_t packetSize = 0;
  uint16_t type = 0;
  uint16_t mode = 0;
  _REZIF_Return result =
      requireArgument(readStringArgument, in, "expanderIdentifiers", "expanderIdentifiers", identifier);
  // The expander is named by a single string, not by the first entry of a list, so requireDrive
  // does not fit here.
  if (result == REZIF_SUCCESS && !parseDeviceId(identifier, expander)) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for expanderIdentifiers");
    result = REZIF_INVALID_PARAM;
  }
  if (result == REZIF_SUCCESS)
    result = requireArgument(readStringArgument, in, "flashExpanderImage", "flashExpanderImage", imagePath);
  if (result == REZIF_SUCCESS) result = requireArgument(readUint32Argument, in, "packetSize", "packetSize", packetSize);
  if (result == REZIF_SUCCESS) result = requireArgument(readUint16Argument, in, "TYPE", "TYPE", type);
  if (result == REZIF_SUCCESS) result = requireArgument(readUint16Argument, in, "mode", "mode", mode);
  if (result != REZIF_SUCCESS) return result;
  if (!isStagedImage(imagePath, "flashExpanderImage")) return REZIF_INVALID_PARAM;
  STORLIB_NS::Ret ret;
  // Unlike the drive microcode, the expander call gets all 16 bits of mode and a packet size read
  // as 32 bits.
  const unsigned int answer =
      flashExpanderImage(expander, imagePath, static_cast<STORLIB_NS::EnumSES2EnclosureUpgradeType>(type), packetSize,
                         mode, ret);
  KyvLogMsg(KYV_LOG_DEBUG, answer == REZIF_SUCCESS ? "flashExpanderImage succeeded" : "flashExpanderImage failed");
  return static_cast<_REZIF_Return>(answer);
}

ACCESS_NAMESPACE_END
