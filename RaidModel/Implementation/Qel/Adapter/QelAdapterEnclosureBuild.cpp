// The tree build's enclosure steps: the enclosure processors the controller
// reports (SES-2 and SAF-TE), the SES-2 enclosures ranked by their keys, the
// slot numbers of the drives in both kinds of enclosure, and the expander
// list asked of each SES-2 enclosure's expander.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/SMPCommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Channels/QelExpanderInfo.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Implementation/Qel/Adapter/QelTreeBuild.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

// Finds the enclosure processors the controller reports and ties the drives in the tree to
// enclosure numbers and slots. readEnclosures sorts the replies into two lists of the shared
// TreeBuild, sesList and safteList. The device pointers of the sesList entries have to be set
// after that, since the SES-2 steps pass over an entry without one. keyEnclosures must run before
// mapSes2Enclosures, which walks the key map it fills. mapSafteSlots uses up safteList, and
// buildExpanderList empties sesList, so it has to come after the other SES-2 steps.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kSes2Mark = 0x50;
constexpr uint32_t kSubConfigInfo = 0x240;
constexpr uint32_t kSubAllStatus = 0x280;
constexpr uint32_t kEnclosureOp = 2;
// Words of the enclosure request by position (word 2 the first parameter).
constexpr size_t kWord2 = EM_OFFSET_PARAMS, kWord3 = EM_OFFSET_PARAMS + 4, kWord4 = EM_OFFSET_PARAMS + 8,
                 kWord5 = EM_OFFSET_PARAMS + 12;
constexpr unsigned kElementDeviceSlot = 1;
constexpr unsigned kElementArrayDeviceSlot = 23;
constexpr unsigned char kSmpReportManufacturer = 1;
constexpr unsigned kSmpReportManufacturerLength = 4;
constexpr size_t kSmpResult = 2;
constexpr unsigned kSasAddressLength = 9;

// Request and reply share one buffer: the index goes out in word 2, and an information reply
// brings the bus back in the same word, so the command, subcommand and index are written anew for
// every call. Words 4 and 5 are not touched here and keep what the last reply left in them.
unsigned enclosureRequest(void* handle, REZ_ENCLOSURE_MGT& request, uint32_t command, uint32_t subCommand,
                          uint32_t index) {
  setRecordU32(request.bytes, EM_OFFSET_COMMAND, command);
  setRecordU32(request.bytes, EM_OFFSET_SUBCOMMAND, subCommand);
  setRecordU32(request.bytes, kWord2, index);
  setRecordU32(request.bytes, kWord3, 0);
  return RezEnclosureMgt(handle, &request);
}

// Wipes what enclosureRequest leaves standing. Without this, the SES-2 mark of one reply could
// still be in word 5 when the next enclosure's reply is tested for it.
void clearWords4And5(REZ_ENCLOSURE_MGT& request) {
  setRecordU32(request.bytes, kWord4, 0);
  setRecordU32(request.bytes, kWord5, 0);
}

// Accepts null, so a tree lookup that found nothing can be passed straight in; an attachment of
// another class also gives null, and callers need only one test.
QelPhysicalDeviceAttach* qelAttachment(RaidObject* object) {
  if (object == nullptr || object->pAttachment == nullptr) return nullptr;
  if (!object->pAttachment->isInstanceOf("QelPhysicalDeviceAttach")) return nullptr;
  return static_cast<QelPhysicalDeviceAttach*>(object->pAttachment);
}

// The non-zero SAS addresses of a device-slot element with SAS details.
std::vector<uint64_t> elementAddresses(SESElement* element) {
  // Stays null for an element of neither SAS class, which then yields an empty list. Each cast
  // goes through the element's own class so that the pointer to its SAS part is the right one.
  const SESSasDetails* sas = nullptr;
  if (element->isInstanceOf("SESDeviceSAS")) sas = static_cast<SESDeviceSAS*>(element);
  if (element->isInstanceOf("SESArrayDeviceSAS")) sas = static_cast<SESArrayDeviceSAS*>(element);
  std::vector<uint64_t> out;
  if (sas == nullptr) return out;
  // A zero address is dropped because it would otherwise match every drive whose own first or
  // second address is zero. The second address counts only when the element reports more than one
  // phy.
  if (sas->sasAddress[0] != 0) out.push_back(sas->sasAddress[0]);
  if (sas->numberOfPhys > 1 && sas->sasAddress[1] != 0) out.push_back(sas->sasAddress[1]);
  return out;
}

void logUnmatched() {
  QelErrorPrintf(__FILE__, __LINE__, "sesIt->pEnclosure == NULL,enclosure info was never matched to a device");
}

}  // namespace

// Returns false only when memory runs out. A controller error is recorded in ret but still returns
// true: a failed count leaves both lists as they were, and a failed information request loses just
// that enclosure.
bool QelAdapter::readEnclosures(TreeBuild& build, Ret& ret) {
  QelTracePrintf("%s", "--- GET ENCLOSURES ---");
  std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT);
  if (request == nullptr) {
    QEL_RESOURCE_ERROR(ret, "Failed to allocate 'pEnclosureMgt' prior to getting enclosures");
    return false;
  }
  // The first requests go out with words 4 and 5 as they stand here, since enclosureRequest does
  // not set them.
  memset(request.get(), 0, sizeof *request);
  const unsigned countStatus = enclosureRequest(hAdapter, *request, EM_GET_EMP_COUNT, 0, 0);
  if (countStatus != REZ_STS_SUCCESS) {
    QEL_API_ERROR(ret, "RezEnclosureMgt(REZ_ECM_GET_EMP_COUNT)", countStatus);
    return true;
  }
  const uint32_t count = recordU32(request->bytes, EM_OFFSET_INLINE);
  QelTracePrintf("Found %d enclosures", static_cast<int>(count));
  // Holds the SAF-TE record being filled until it is complete. If one of its two reads fails, the
  // record stays here and is used again for the next SAF-TE enclosure, or is freed on return.
  std::unique_ptr<RezEnclosureInfo> pending;
  for (uint32_t index = 0; index < count; ++index) {
    const unsigned status = enclosureRequest(hAdapter, *request, EM_GET_EMP_INFO, 0, index);
    if (status == REZ_STS_SUCCESS && recordU32(request->bytes, kWord5) == kSes2Mark) {
      QelTracePrintf("Found SES2 enclosure");
      RezSes2EnumInfo ses;
      ses.bus = recordU32(request->bytes, kWord2);
      ses.target = recordU32(request->bytes, kWord3);
      ses.lun = recordU32(request->bytes, kWord4);
      // This is the controller's own index, counted over both kinds of enclosure: with a SAF-TE
      // unit at 0 and an SES-2 unit at 1, the first sesList entry holds 1.
      ses.enclosureIndex = index;
      build.sesList.push_back(ses);
      clearWords4And5(*request);
      continue;
    }
    // REZ_STS_EM_BAD_COMMAND is let through on purpose: an enclosure that answers so is handled as
    // SAF-TE, just like one that succeeds without the SES-2 mark.
    if (status != REZ_STS_SUCCESS && status != REZ_STS_EM_BAD_COMMAND) {
      QEL_API_ERROR(ret, "RezEnclosureMgt(REZ_ECM_GET_EMP_INFO)", status);
      continue;
    }
    clearWords4And5(*request);
    QelTracePrintf("Found SAFTE enclosure");
    if (pending == nullptr) pending.reset(new (std::nothrow) RezEnclosureInfo);
    if (pending == nullptr) {
      QEL_RESOURCE_ERROR(ret, "Found SAFTE enclosure: pEnclosureInfo==NULL");
      return false;
    }
    pending->empIndex = index;
    if (enclosureRequest(hAdapter, *request, kEnclosureOp, kSubConfigInfo, index) != REZ_STS_SUCCESS) continue;
    memcpy(pending->config, request->bytes + EM_OFFSET_INLINE, RezEnclosureInfo::kConfigSize);
    if (enclosureRequest(hAdapter, *request, kEnclosureOp, kSubAllStatus, index) != REZ_STS_SUCCESS) continue;
    memcpy(pending->status, request->bytes + EM_OFFSET_INLINE, RezEnclosureInfo::kStatusSize);
    // Only a record with both blocks copied gets this far. The list takes over the raw pointer,
    // and pending is empty again, so the next SAF-TE enclosure gets a record of its own.
    build.safteList.push_back(pending.release());
  }
  return true;
}

void QelAdapter::keyEnclosures(TreeBuild& build) {
  for (const RezSes2EnumInfo& ses : build.sesList) {
    if (ses.device == nullptr) {
      logUnmatched();
      continue;
    }
    // The slot method is determined and the key made before the key is read for the map. Two
    // devices with equal keys share one entry, which keeps the later one's value.
    ses.device->determineSlotIDMethod();
    ses.device->makeEnclosureKey();
    const uint32_t value = static_cast<uint32_t>(ses.enclosureIndex + 1);
    build.enclosureKeys[ses.device->getEnclosureKey()] = value;
    QelTracePrintf("Added entry to map [%s , %d]", ses.device->getEnclosureKey(), static_cast<int>(value));
  }
}

void QelAdapter::mapSafteSlots(TreeBuild& build) {
  QelTracePrintf("%s", "--- MAP SAFTE DEVICES TO ENCLOSURE SLOTS ---");
  for (const RezEnclosureInfo* record : build.safteList) {
    // The slot count comes from the enclosure's data, so it is capped to keep the reads below
    // within SAFTE_MAX_SLOTS entries.
    const uint32_t slots = std::min<uint32_t>(SAFTE_MAX_SLOTS, recordU32(record->config, SAFTE_SLOT_COUNT));
    for (uint32_t i = 0; i < slots; ++i) {
      Addr address(getAddr2().getAdapterID());
      address.setChannelID(recordU32(record->config, SAFTE_BUS));
      // Slot entries lie SAFTE_SLOT_STRIDE bytes apart: slot 2 is read at SAFTE_SLOT_DEVICE plus
      // twice the stride. Slots are numbered from 0.
      address.setDeviceID(recordU32(record->status, SAFTE_SLOT_DEVICE + SAFTE_SLOT_STRIDE * i));
      QelPhysicalDeviceAttach* attach = qelAttachment(getChild(address, true));
      if (attach == nullptr) continue;
      attach->enclosureId = record->empIndex;
      attach->safteSlotNum = i;
      attach->slotNum = i;
    }
  }
  // Has to follow the loop, which still reads the records through the list's raw pointers.
  build.releaseSafteRecords();
}

void QelAdapter::mapSes2Enclosures(TreeBuild& build) {
  QelTracePrintf("%s", "--- MAP HARDDRIVES TO ENCLOSURE,SLOT ---");
  // The enclosure ID is the rank of the key in the map, not the controller's index. An enclosure
  // with index 3 whose key comes first gets ID 0, and devices with the same key get the same ID.
  unsigned int position = 0;
  for (const auto& entry : build.enclosureKeys) {
    for (const RezSes2EnumInfo& ses : build.sesList) {
      if (ses.device == nullptr) {
        logUnmatched();
        continue;
      }
      if (entry.first != ses.device->getEnclosureKey()) continue;
      QelTracePrintf("Setting values for harddrive, EnclosureID = %d", static_cast<int>(position));
      ses.device->setEnclosureID(position);
      ses.device->setHardDriveLocationMap(position);
    }
    // Advances once per key, whether or not a device matched.
    ++position;
  }
}

void QelAdapter::mapSesElements(TreeBuild& build) {
  QelTracePrintf("%s", "--- MAP SES DEVICES TO SES ELEMENTS ---");
  for (const RezSes2EnumInfo& ses : build.sesList) {
    if (ses.device == nullptr) continue;
    std::vector<RaidObject*> devices;
    getChildren(devices, "PhysicalDevice", true, true);
    for (RaidObject* child : ses.device->getChildren()) {
      if (!child->isInstanceOf("SESElement")) continue;
      auto* element = static_cast<SESElement*>(child);
      if (element->getType() != kElementDeviceSlot && element->getType() != kElementArrayDeviceSlot) continue;
      const std::vector<uint64_t> addresses = elementAddresses(element);
      if (addresses.empty()) continue;
      for (RaidObject* device : devices) {
        QelPhysicalDeviceAttach* attach = qelAttachment(device);
        if (attach == nullptr) continue;
        bool match = false;
        // One common address is enough: either address of the element may equal either address of
        // the drive, so a drive with two ports is found through whichever one the element names.
        for (uint64_t a : addresses) match = match || a == attach->sasAddress1 || a == attach->sasAddress2;
        if (!match) continue;
        attach->sesElement = element;
        // The attachment gets the controller's index, while mapSes2Enclosures hands the enclosure
        // device its key rank, so the two numbers can differ.
        attach->enclosureId = ses.enclosureIndex;
        // The device record keeps the enclosure id at byte 360 and the slot
        // at byte 361 (from probe version 4 on).
        if (recordU16(attach->deviceRecord.bytes, SDI_PROBE_VERSION) >= kProbeVersionWithSlots)
          attach->slotNum = attach->deviceRecord.bytes[SDI_SLOT];
      }
    }
  }
}

void QelAdapter::buildExpanderList(TreeBuild& build, Ret& ret) {
  if (getFeature(featSMPPassthrough) == 1) {
    QelTracePrintf("%s", "--- BUILD THE EXPANDER INFO LIST BASED ON ENCLOSURES LIST ---");
    // The records are freed as raw memory with no destructor run, so whatever is put in this list
    // must come from a matching allocation and own nothing itself.
    for (_Expander_Info* record : expanderList) ::operator delete(static_cast<void*>(record));
    expanderList.clear();
    for (const RezSes2EnumInfo& ses : build.sesList) {
      const auto target = static_cast<unsigned int>(ses.target);
      // A record no device was found for has no model to ask about.
      if (ses.device == nullptr) continue;
      if (strcasecmp(ses.device->getModel(), "Virtual SGPIO") == 0) {
        QelTracePrintf("Enclosure with id: %d is an SGPIO enclosure, skipping sending SMP command",
                       static_cast<int>(target));
        continue;
      }
      SMPCommand command;
      command.initSMPCommand(kSmpReportManufacturer, kSmpReportManufacturerLength);
      // From here on a failure drops only this expander and the loop goes on. Of these failures,
      // only that of RezGetSASAddress is also recorded in ret; the others are just logged.
      if (smpPassThrough(1, target, command).getReturn() != 0) {
        QelErrorPrintf(__FILE__, __LINE__, "Error in sending Report Manufacturer to Expander %d", target);
        continue;
      }
      const Buffer& response = *command.getResponseData();
      // Byte 2 of an SMP response is the function result, with 0 for success. A response of two
      // bytes or fewer has no such byte and counts as 0xFF, which ends in the general error text
      // below.
      const unsigned char result = response.Size() > kSmpResult ? response.CPtr()[kSmpResult] : 0xFF;
      if (result != 0) {
        const char* text = result == 3    ? "SMP_INVALID_REQUEST_LENGTH in sending Report Manufacturer to Expander %d"
                           : result == 16 ? "SMP_PHY_DOES_NOT_EXIST in sending Report Manufacturer to Expander %d"
                           : result == 22 ? "SMP_PHY_VACANT in sending Report Manufacturer to Expander %d"
                                          : "SMP Error in sending Report Manufacturer to Expander %d";
        QelErrorPrintf(__FILE__, __LINE__, text, target);
        continue;
      }
      QelTracePrintf("QelAdapter::smpPassThrough() calling RezGetSASAddress()");
      unsigned char sasAddress[kSasAddressLength] = {};
      unsigned int length = kSasAddressLength;
      const unsigned status = RezGetSASAddress(hAdapter, target, &length, sasAddress);
      if (status != REZ_STS_SUCCESS) {
        QEL_API_ERROR(ret, "RezGetSASAddress()", status);
        continue;
      }
      _Expander_Info* record = makeExpanderInfo(static_cast<uint32_t>(ses.bus), target, sasAddress, response);
      if (record == nullptr) {
        QelErrorPrintf(__FILE__, __LINE__, "Error allocating memory to expInfo for Expander %d", target);
        continue;
      }
      expanderList.push_back(record);
      QelTracePrintf("--- BUILD THE EXPANDER INFO LIST BASED ON ENCLOSURES LIST --- SUCCESSFUL for Expander %d",
                     static_cast<int>(target));
    }
  }
  // Runs even when SMP passthrough is not available. The expander list is then left as it was, but
  // the SES-2 entries are still dropped.
  build.sesList.clear();
}

STOR_NAMESPACE_END
