// How the controller works as a whole: its functional mode and those of its
// connectors, I/O fairness, and the error-tunable parameter sets and
// profiles. A functional-mode change is refused (-18 to -22, no log line)
// while the drives below the controller do not fit the new mode; a failing
// error-tunable call gives -23 with the controller's three detail words.

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterStatus.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/settings/RezTuning.h"

// The setters check feature support and arguments before they ask for a read-write handle, so a
// refused request never reaches the controller. Reading the error-tunable set uses the long-lived
// hAdapter instead. The checks compare the request with cached members such as functionalMode,
// fairnessMode and supportedFunctionalModes, which are filled from the controller's
// general-information record. No setter here changes those three after a successful call, so a new
// mode shows up in them only when that record is read again.
STOR_NAMESPACE_BEGIN

namespace {

// Result codes of a refused functional-mode change.
constexpr int kModeNeedsEmptyController = -18;
constexpr int kModeUnchanged = -19;
constexpr int kModeVandrellDrive = -20;
constexpr int kModeNotSimpleVolume = -21;
constexpr int kModeSparesPresent = -22;

constexpr int kRaidSimpleVolume = 15;
constexpr int kFairnessOff = 1;
constexpr int kFairnessOn = 2;
// A caller puts 0xFF in a field to keep the present value, so 255 itself cannot be requested.
constexpr uint8_t kKeepFairnessValue = 0xFF;
// The four one-byte values stand side by side from here, at bytes 8 to 11 of the record.
constexpr size_t kFairnessValuesOffset = 8;

// The error-tunable list: detail words, selector, the set's two words and
// its values.
constexpr size_t kTunableDetail1 = 8;
constexpr size_t kTunableDetail2 = 12;
constexpr size_t kTunableDetail3 = 16;
constexpr size_t kTunableSelector = 28;
constexpr size_t kTunableFirst = 32;
constexpr size_t kTunableSecond = 36;
constexpr size_t kTunableValues = 40;
constexpr uint8_t kTunableOwnSet = 15;

// The bit of the supported-functional-modes word for each caller mode 0-4.
constexpr uint16_t kFunctionalModeBits[] = {0x4, 0x8, 0x2, 0x1, 0x10};

bool errorTunableSupported(Adapter& adapter, Ret& ret) {
  if (adapter.getFeature(featErrorTunable) == 1) return true;
  QEL_NOT_SUPPORTED(ret, "Error Tunable Feature is not supported on this controller.");
  return false;
}

// Only the lower bound is tested: 0 and negative profiles are refused here, while a number that is
// too large is passed on to the library call.
bool profileAccepted(EnumErrorTunableProfile profile, Ret& ret) {
  if (static_cast<int>(profile) >= 1) return true;
  QEL_API_ERROR(ret, "Invalid Profile ID passed in setErrorTunableProfile()", REZ_STS_TUNABLE_BAD_PROFILE);
  return false;
}

// Judges an error-tunable call: on failure -23 with the reply's detail words.
bool tunableCallSucceeded(Ret& ret, const char* callText, unsigned int status,
                          const _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST& list) {
  if (status == REZ_STS_SUCCESS) return true;
  // The details come from the same list the call was given. Callers zero it first, so a call that
  // fails without writing a reply gives details of 0 and not leftover stack content.
  const int d1 = static_cast<int>(recordU32(list.bytes, kTunableDetail1));
  const int d2 = static_cast<int>(recordU32(list.bytes, kTunableDetail2));
  const int d3 = static_cast<int>(recordU32(list.bytes, kTunableDetail3));
  ret.setErrorTunableError(d1, d2, d3, static_cast<long>(status));
  QelErrorPrintf(__FILE__, __LINE__, "*** Error Tunable Command Failed: %s data1: %d data2: %d data3: %d rezStatus: %d ***",
                 callText, d1, d2, d3, static_cast<int>(status));
  return false;
}

bool fairnessSupported(Adapter& adapter, Ret& ret) {
  if (adapter.getFeature(featFairnessParamSupport) == 1) return true;
  QEL_API_ERROR(ret, "Fairness settings is not supported on the controller.", REZ_STS_NOT_SUPPORTED);
  return false;
}

}  // namespace

// Fills params only after the call has succeeded; on a refusal or failure the caller's structure
// keeps its former content. params must point to a structure, as it is not tested.
Ret QelAdapter::getErrorTunableParam(EnumErrorTunableProfile profile, ERROR_TUNABLE_PARAM_STRUCT* params) {
  return qelRunOperation("QelAdapter::getErrorTunableParam()", [&](Ret& ret) {
    if (!errorTunableSupported(*this, ret) || !profileAccepted(profile, ret)) return;
    _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list;
    memset(&list, 0, sizeof list);
    const unsigned int status = RezGetErrorTunableParamList(hAdapter, static_cast<unsigned int>(profile), &list);
    if (!tunableCallSucceeded(ret, "RezGetErrorTunableParamList() failed", status, list)) return;
    params->first = recordU32(list.bytes, kTunableFirst);
    params->second = recordU32(list.bytes, kTunableSecond);
    memcpy(params->values, list.bytes + kTunableValues, sizeof params->values);
  });
}

Ret QelAdapter::setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT* params) {
  return qelRunOperation("QelAdapter::setErrorTunableParam()", [&](Ret& ret) {
    if (!errorTunableSupported(*this, ret)) return;
    _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list;
    memset(&list, 0, sizeof list);
    // The selector marks the list as carrying the caller's own values, whereas
    // setErrorTunableProfile leaves it 0 and names a profile in a separate argument.
    list.bytes[kTunableSelector] = kTunableOwnSet;
    setRecordU32(list.bytes, kTunableFirst, params->first);
    setRecordU32(list.bytes, kTunableSecond, params->second);
    memcpy(list.bytes + kTunableValues, params->values, sizeof params->values);
    qelWithWriteHandle(this, ret, [&](void* h) {
      // The returned bool can be dropped, because a failure has already been stored in ret and
      // nothing follows this call.
      tunableCallSucceeded(ret, "RezSetErrorTunableParams() failed", RezSetErrorTunableParams(h, &list), list);
    });
  });
}

Ret QelAdapter::setErrorTunableProfile(EnumErrorTunableProfile profile) {
  return qelRunOperation("QelAdapter::setErrorTunableProfile()", [&](Ret& ret) {
    if (!errorTunableSupported(*this, ret) || !profileAccepted(profile, ret)) return;
    _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list;
    // The list carries no values here; it only gives the call a place for the detail words that
    // tunableCallSucceeded reads on failure.
    memset(&list, 0, sizeof list);
    qelWithWriteHandle(this, ret, [&](void* h) {
      const unsigned int status = RezSetErrorTunableProfile(h, &list, static_cast<unsigned int>(profile));
      tunableCallSucceeded(ret, "RezSetErrorTunableProfile() failed", status, list);
    });
  });
}

// Changes only this object's member; no command goes to the controller.
void QelAdapter::setErrorTunableProfileID(EnumErrorTunableProfile profile) { activeErrorTunableProfile = profile; }

// The bits do not follow the mode numbers, so the mode is looked up in kFunctionalModeBits and not
// shifted. A word of 0x6, for example, supports mode 0 (0x4) and mode 2 (0x2) but not 1, 3 or 4.
// The range check must stay in front, as it keeps the table index within 0 to 4.
bool QelAdapter::isFunctionalModeSupported(EnumFunctionalMode mode) const {
  const int m = static_cast<int>(mode);
  if (m < 0 || m > 4) return false;
  return (supportedFunctionalModes & kFunctionalModeBits[m]) != 0;
}

Ret QelAdapter::setFunctionalMode(EnumFunctionalMode mode) {
  return qelRunOperation("QelAdapter::setFunctionalMode()", [&](Ret& ret) {
    if (!qelFeatureSupported(*this, featHBAMode, ret, "!getFeature(FeatHBAMode)")) return;
    // A word of 0 is taken as no information, not as no mode supported, so the check is skipped
    // and the decision is left to the set call.
    if (supportedFunctionalModes != 0 && !isFunctionalModeSupported(mode)) {
      QEL_API_ERROR(ret, "RezSetFunctionalMode()", QEL_STS_FUNCTIONAL_MODE_NOT_SUPPORTED);
      return;
    }
    const int m = static_cast<int>(mode);
    // A code of 0 leaves ret a success; any other code ends the operation before a write handle is
    // requested.
    ret.setReturn(functionalModeRefusal(m));
    if (ret.getReturn() != 0) return;
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetFunctionalMode()", RezSetFunctionalMode(h, static_cast<unsigned int>(m)));
    });
  });
}

// The order of the tests decides which code is given when several apply. Going from mode 0 to mode
// 2 with one global spare and one logical drive gives -22, not -18, because spares are tested
// before drives. Modes 0 and 3 meet neither drive scan and are refused only when they are already
// set.
int QelAdapter::functionalModeRefusal(int mode) {
  if (mode == functionalMode) return kModeUnchanged;
  const bool toHba = mode == 2;
  const bool toSimpleVolumesOnly = mode == 1 || mode == 4;
  if ((toHba || toSimpleVolumesOnly) && globalSpareCount != 0) return kModeSparesPresent;
  int refusal = 0;
  if (toHba) {
    // Either a logical drive, noted here, or a hard drive in state 0, found below, gives -18, so
    // the scan cannot change a refusal noted here.
    if (getLogicalDrive(0) != nullptr) refusal = kModeNeedsEmptyController;
    FilterCollection drives(this);
    drives.apply("HardDrive", false);
    for (unsigned long i = 0; i < drives.size(); ++i) {
      const HardDrive* drive = static_cast<const HardDrive*>(drives.elementAt(static_cast<int>(i)));
      if (drive == nullptr) {
        QelTracePrintf("setFunctionalMode():hardDrive object is null");
        continue;
      }
      if (static_cast<int>(drive->getState()) == 0) return kModeNeedsEmptyController;
    }
  }
  if (toSimpleVolumesOnly) {
    FilterCollection drives(this);
    drives.apply("LogicalDrive", true);
    for (unsigned long i = 0; i < drives.size(); ++i) {
      const LogicalDrive* drive = static_cast<const LogicalDrive*>(drives.elementAt(static_cast<int>(i)));
      if (drive == nullptr) {
        QelTracePrintf("setFunctionalMode():logical object is null");
        continue;
      }
      // The first drive that does not fit decides the code. This test comes before the level test,
      // so such a drive gives -20 whatever its RAID level; the others must have level 15.
      if (drive->isVandrell) return kModeVandrellDrive;
      if (drive->getRaidLevel() != kRaidSimpleVolume) return kModeNotSimpleVolume;
    }
  }
  return refusal;
}

// The QelWriteCall record describes the operation to the shared helper. Unlike setFunctionalMode,
// nothing is compared with the present modes here, and modes is passed on unchanged.
Ret QelAdapter::setConnectorFunctionalMode(unsigned int modes) {
  return qelWriteOperation(*this,
                           QelWriteCall{"QelAdapter::setConnectorFunctionalMode()", featPallexSupport,
                                        "!getFeature(FeatPallexSupport)", "RezSetConnectorFunctionalMode()"},
                           [&](void* h) { return RezSetConnectorFunctionalMode(h, modes); });
}

Ret QelAdapter::setFairnessMode(EnumFairnessMode mode) {
  return qelRunOperation("QelAdapter::setFairnessMode()", [&](Ret& ret) {
    if (!fairnessSupported(*this, ret)) return;
    const int m = static_cast<int>(mode);
    if (m != kFairnessOff && m != kFairnessOn) {
      QEL_API_ERROR(ret, "Invalid fairnessMode passed as input.", QEL_STS_FAIRNESS_BAD_MODE);
      return;
    }
    // The cached mode is numbered like the caller's: setRezGeneralInfo turns the controller's 0
    // into 1 and its 1 into 2. A cached 0 or 3 equals neither input, so both on and off are then
    // let through.
    if (static_cast<uint32_t>(m) == fairnessMode) {
      QEL_API_ERROR(ret, "Input fairness mode is same as existing mode.", QEL_STS_FAIRNESS_SAME_MODE);
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      // Turns the caller's 1 and 2 back into the controller's 0 and 1.
      QEL_CALL_SUCCEEDED(ret, "RezSetFairnessMode()", RezSetFairnessMode(h, m == kFairnessOff ? 0 : 1));
    });
  });
}

Ret QelAdapter::setFairnessParameters(FairnessParamDetails& details) {
  return qelRunOperation("QelAdapter::setFairnessParameters()", [&](Ret& ret) {
    if (!fairnessSupported(*this, ret)) return;
    if (fairnessMode == kFairnessOff) {
      QEL_API_ERROR(ret, "Cannot set fairness parametes if fairness mode is disabled.", QEL_STS_FAIRNESS_DISABLED);
      return;
    }
    // The order must match fairnessParameters, because index i picks the caller's field, the
    // cached value and the record byte alike.
    uint8_t* fields[4] = {&details.readIo256KTo512K, &details.writeIo256KTo512K, &details.readIoAbove512K,
                          &details.writeIoAbove512K};
    REZ_FAIRNESS_PARAMS record;
    memset(&record, 0, sizeof record);
    for (size_t i = 0; i < 4; ++i) {
      // The kept value is also written into the caller's structure, even if the call fails later.
      // With cached values 1, 2, 3, 4, an input of 10, 0xFF, 20, 0xFF sends 10, 2, 20, 4.
      if (*fields[i] == kKeepFairnessValue) *fields[i] = fairnessParameters[i];
      record.bytes[kFairnessValuesOffset + i] = *fields[i];
    }
    qelWithWriteHandle(this, ret, [&](void* h) {
      QEL_CALL_SUCCEEDED(ret, "RezSetFairnessParameters()", RezSetFairnessParameters(h, record));
    });
  });
}

STOR_NAMESPACE_END
