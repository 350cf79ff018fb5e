// The controller object's handles: the long-lived read-only handle with the
// basic state read when it is opened, and the saved read-write handle.

#include <cstring>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/StorOSFunctions.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/settings/RezAutomaticFailover.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/flash/RezFlash.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/containers/change/RezVerifyContainer.h"

// Opens and closes the two handles and loads the state that depends on the read-only one. rezOpen
// gets hAdapter and then runs readBasicState, which closes it again if the general information
// cannot be read; isRezOpen does this on demand. A null hAdapter marks a closed controller. The
// saved write handle has its own life, and rezClose does not touch it. Where a Ret pointer is
// taken it may be null, and failures then go unreported.
STOR_NAMESPACE_BEGIN

namespace {

constexpr int kControllerClosed = 5;
constexpr int kFunctionalModeHba = 2;

// Member limits in the container options.
constexpr size_t kOptionsRaid6Members = 68;
constexpr size_t kOptionsRaid5EEMembers = 84;
constexpr size_t kOptionsRaid1EMembers = 100;

// A missing cluster partner does not keep this controller from being used, so that status counts
// as well.
bool countsAsOpen(unsigned int status) {
  return status == REZ_STS_SUCCESS || status == REZ_STS_CLUSTER_PARTNER_NOT_FOUND;
}

}  // namespace

// On a controller that is already open, this skips the open and only reads the basic state again.
void QelAdapter::rezOpen(Ret* ret) {
  if (hAdapter == nullptr) {
    // This returns without a handle and without an error in ret, so callers have to test the
    // handle, as isRezOpen does.
    if (rezAvailability == kAvailabilityNoOpen) return;
    // Starting with the paused status lets the first attempt run; after that only another paused
    // answer leads to a retry, up to kOpenAttempts.
    unsigned int status = REZ_STS_PAUSED_AT_OPEN;
    for (unsigned int attempt = 0; attempt < kOpenAttempts && status == REZ_STS_PAUSED_AT_OPEN; ++attempt) {
      unsigned int extra = 0;
      status = RezOpenAdapter2A(adapterName.c_str(), nullptr, kCallerApiVersion, REZ_ACC_READ_ONLY, 1,
                                rezPasswordCallback, this, &hAdapter, &extra);
      hAdapterExtra = extra;
      if (status == REZ_STS_PAUSED_AT_OPEN) MilliSleep(kPausedRetryMs);
    }
    if (!countsAsOpen(status)) {
      // Clears whatever the failed call may have left in the outputs, so that it is not taken for
      // an open handle.
      hAdapter = nullptr;
      hAdapterExtra = 0;
      setAdapterStatus(EnumControllerStatus(kControllerClosed));
      if (ret != nullptr) QEL_API_ERROR(*ret, "RezOpenAdapter2A()", status);
    }
    if (hAdapter == nullptr) return;
  }
  readBasicState(ret);
}

// Only a failed general-information read closes the handle. Later failures are reported and
// reading goes on, so ret can hold an error while the controller is open.
void QelAdapter::readBasicState(Ret* ret) {
  REZ_GENERAL_INFO2 info;
  const unsigned int status = RezGetGeneralInformation2Ex(hAdapter, 0, &info, 0);
  if (status != REZ_STS_SUCCESS) {
    if (ret != nullptr) QEL_API_ERROR(*ret, "RezGetGeneralInformation2Ex()", status);
    rezClose();
    return;
  }
  setAdapterStatus(EnumControllerStatus(kControllerOk));
  setRezGeneralInfo(info);
  // Must follow setRezGeneralInfo, which sets both features and functionalMode from the new
  // record.
  if (getFeature(featHBAMode) != 0 && functionalMode == kFunctionalModeHba) setFeature(featQV3Supported, 0);

  // Starts at 0, so a controller without the feature reads as copy-back disabled.
  unsigned int copyBack = 0;
  if (getFeature(featCopyBack) != 0) RezGetCopyback(hAdapter, &copyBack);
  copyBackEnabled = copyBack != 0;

  readBackgroundCheck();
  dataScrubErrCount = 0;
  dataScrubFixedErrCount = 0;

  // A failing read of the PCI ids is reported; the handle stays open and
  // owned by this object.
  unsigned short ids[4] = {};
  unsigned int pciStatus = REZ_STS_SUCCESS;
  // The call may throw a REZ_STATUS as well as return one; catching it here lets the rest of the
  // state still be read.
  try {
    pciStatus = RezGetPCIIds(hAdapter, ids);
  } catch (REZ_STATUS thrown) {
    pciStatus = thrown;
  }
  if (pciStatus != REZ_STS_SUCCESS && ret != nullptr) QEL_API_ERROR(*ret, "RezGetPCIIds()", pciStatus);
  memcpy(pciIds, ids, sizeof pciIds);
  versionMatchStatus = 2;
  pciVendorID = pciIds[0];
  pciDeviceID = pciIds[1];
  pciSubVendorID = pciIds[2];
  pciSubDeviceID = pciIds[3];

  const unsigned int optionsStatus = RezGetContainerOptions(hAdapter, containerOptions);
  if (optionsStatus != REZ_STS_SUCCESS && ret != nullptr) {
    QEL_API_ERROR(*ret, "RezGetContainerOptions()", optionsStatus);
  }
  maxRaid1EMembers = recordU32(containerOptions, kOptionsRaid1EMembers);
  maxRaid5EEMembers = recordU32(containerOptions, kOptionsRaid5EEMembers);
  maxRaid6Members = recordU32(containerOptions, kOptionsRaid6Members);

  readAutomaticFailover(ret);
}

// On failure automaticFailOver keeps its earlier value.
void QelAdapter::readAutomaticFailover(Ret* ret) {
  unsigned int option = 0;
  const unsigned int status = RezGetAutomaticFailover(hAdapter, &option);
  if (status == REZ_STS_SUCCESS) {
    automaticFailOver = (option & kAutomaticFailoverOn) != 0;
  } else if (ret != nullptr) {
    QEL_API_ERROR(*ret, "RezGetAutomaticFailover()", status);
  }
}

// The first call is preferred because it also gives the days. If it fails, the second supplies
// only the on flag and dataScrubRate stays as it was.
void QelAdapter::readBackgroundCheck() {
  REZ_BG_VERIFY_INFO info{};
  REZ_BG_VERIFY_PARAMS params{};
  unsigned int status = RezVerifyContainerGetInfo2(hAdapter, &info, &params);
  if (status == REZ_STS_SUCCESS) {
    // Codes 1, 2 and 3 become rates 0, 1 and 2; another value, such as 30, is stored unchanged.
    switch (params.days) {
      case 2: dataScrubRate = 1; break;
      case 3: dataScrubRate = 2; break;
      case 1: dataScrubRate = 0; break;
      default: dataScrubRate = params.days; break;
    }
  } else {
    status = RezVerifyContainerGetInfo(hAdapter, &info);
  }
  if (status == REZ_STS_SUCCESS && info.on != 0) dataScrubbingActive = true;
}

// Not a plain query: it tries to open a closed controller, with all the reads that brings.
bool QelAdapter::isRezOpen(Ret* ret) {
  if (hAdapter == nullptr) rezOpen(ret);
  return hAdapter != nullptr;
}

void QelAdapter::rezClose() {
  if (hAdapter == nullptr) return;
  RezCloseAdapter(hAdapter);
  hAdapter = nullptr;
  hAdapterExtra = 0;
  setAdapterStatus(EnumControllerStatus(kControllerClosed));
}

// The result is null when nothing is saved and also when the saved grabber holds no handle, so
// callers must test it.
void* QelAdapter::getSavedWriteHandle() const {
  return pSavedWriteHandle != nullptr ? pSavedWriteHandle->handle : nullptr;
}

void QelAdapter::openSavedWriteHandle() {
  // The old grabber is released before a new one is created, so that two never exist for this
  // member and none is leaked.
  closeSavedWriteHandle();
  pSavedWriteHandle = new (std::nothrow) RezWriteHandleGrabber(this, nullptr);
  if (pSavedWriteHandle == nullptr) {
    QelErrorPrintf(__FILE__, __LINE__,
                   "*** Resource Error: QelAdapter::openSavedWriteHandle(), "
                   "pSavedWriteHandle==NULL ***");
  }
}

void QelAdapter::closeSavedWriteHandle() {
  delete pSavedWriteHandle;
  // Clearing the pointer lets a second close do nothing and keeps getSavedWriteHandle off the
  // deleted object.
  pSavedWriteHandle = nullptr;
}

STOR_NAMESPACE_END
