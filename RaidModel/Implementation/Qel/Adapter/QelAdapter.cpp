/*
 * Models one controller: it takes the controller's identity from the enumeration record, opens it
 * and answers questions about its limits, memory and features. The constructor clears the
 * controller records, reads the enumeration record if there is one, calls rezOpen and fills the
 * name maps. The type text goes through OEM rules that split it into vendor and model. A list of
 * devices whose inquiry failed is kept apart from the single adapter, as a static member, and
 * matches devices by their WWN.
 */
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

#include <cstring>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartAttributeNames.h"
#include "RaidModel/Implementation/Qel/Logical/RezWriteHandleGrabber.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

STOR_NAMESPACE_BEGIN

StorLibKept<QelAdapter::InquiryFailures> QelAdapter::inquiryVPDFailures;

namespace {

// Leaves room behind the 21 characters of a type text for the terminator.
constexpr size_t kNameBufferSize = 24;
constexpr unsigned long kTypeTextChars = ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS;  // 21

// A wide text of the record, read character by character (4 bytes each).
void recordWide(const _tagREZ_ADAPTER_ENUM_INFO* record, size_t offset, size_t chars, wchar_t* out) {
  // Reading 32-bit units keeps the record's layout independent of the size of wchar_t, which
  // differs between platforms.
  for (size_t i = 0; i < chars; ++i) out[i] = static_cast<wchar_t>(recordU32(record->bytes, offset + 4 * i));
}

// Vendor names of the OEMs whose type texts carry only the model.
struct OemVendor {
  uint32_t oemId;
  const char* vendor;
};
const OemVendor kOemVendors[] = {{4, "WOX"}, {13, "DAL"}, {14, "OMB"}};

bool startsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Splits the controller's type text into vendor and model by OEM id.
void splitTypeText(uint32_t oemId, const wchar_t* typeText, char (&vendor)[kNameBufferSize],
                   char (&model)[kNameBufferSize]) {
  memset(vendor, 0, sizeof vendor);
  memset(model, 0, sizeof model);
  WCharToBuff(vendor, typeText, kTypeTextChars);
  for (const OemVendor& oem : kOemVendors) {
    // Skips an OEM whose text already begins with the vendor, leaving it to the split at the blank
    // below. For OEM 4, "X5" gives vendor "WOX" and model "X5"; "WOX X5" reaches the same pair
    // through the split.
    if (oem.oemId != oemId || startsWith(vendor, oem.vendor)) continue;
    WCharToBuff(model, typeText, kTypeTextChars);
    copyBounded(vendor, oem.vendor);
    return;
  }
  // These texts begin with a product name instead of the vendor, so the whole text becomes the
  // model and the vendor is filled in.
  if (oemId == 1 && (startsWith(vendor, "Zur") || startsWith(vendor, "Pallex"))) {
    WCharToBuff(model, typeText, kTypeTextChars);
    copyBounded(vendor, "Quintar");
    return;
  }
  // Cuts at the first blank: "ABC 5805" gives vendor "ABC" and model "5805". A text without a
  // blank stays whole in vendor and leaves model empty.
  for (size_t i = 0; i < kTypeTextChars; ++i) {
    if (vendor[i] != ' ' && vendor[i] != '\0') continue;
    // Must be noted before the next line overwrites the character.
    const bool blank = vendor[i] == ' ';
    vendor[i] = '\0';
    if (!blank) return;
    size_t m = 0;
    for (size_t j = i + 1; j < kTypeTextChars && vendor[j] != '\0'; ++j) model[m++] = vendor[j];
    // Erases the tail only after it has been copied into model, since both loops work on the same
    // buffer.
    memset(vendor + i, 0, kNameBufferSize - i);
    return;
  }
}

}  // namespace

QelAdapter::QelAdapter(_tagREZ_ADAPTER_ENUM_INFO* enumInfo, QelSystem* system, unsigned long index, void* cachedHandle,
                       Ret* ret)
    : pSystem(system), hAdapter(cachedHandle) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelAdapter::QelAdapter(REZ_ADAPTER_ENUM_INFO *, ...)");
  features = new AdapterFeatures();
  versionMatchStatus = 2;
  setAdapterType(EnumAdapterType(kAdapterTypeQel));
  getAddr2().setAdapterID(index);
  // Has to run before setRezEnumInfo, which writes into rezGeneralInfo; clearing afterwards would
  // lose the type, serial number and port count.
  clearControllerRecords();
  reservedInBeginning = 128;
  reservedInEnd = 2048;
  isClustered = false;
  asyncRescanActive = false;
  if (enumInfo != nullptr) setRezEnumInfo(enumInfo);
  rezOpen(ret);
  fillNameMaps();
}

// Copies limits, memory sizes, version texts and features. The adapter handle, the drive info list
// and the SMART text are not assigned here: the destructor releases what it finds in them, so two
// adapters must not hold the same ones.
QelAdapter::QelAdapter(const QelAdapter& other) : Adapter(other) {
  // A separate object filled value by value below, so that changing a feature of the copy leaves
  // the source alone.
  features = new AdapterFeatures();
  maxConfiguredDrives = other.maxConfiguredDrives;
  installedMemory = other.getInstalledMemory();
  cacheMemory = other.getCacheMemory();
  maxDedicatedSparesPerLogicalDrive = other.maxDedicatedSparesPerLogicalDrive;
  maxLogicalDriveMembers = other.maxLogicalDriveMembers;
  maxRaid0Members = other.maxRaid0Members;
  maxRaid1EMembers = other.maxRaid1EMembers;
  maxRaid5Members = other.maxRaid5Members;
  maxRaid5EEMembers = other.maxRaid5EEMembers;
  maxRaid6Members = other.maxRaid6Members;
  maxRaidVolumeMembers = other.maxRaidVolumeMembers;
  maxSpannedVolumeMembers = other.maxSpannedVolumeMembers;
  dataScrubErrCount = other.dataScrubErrCount;
  dataScrubFixedErrCount = other.dataScrubFixedErrCount;
  memcpy(vpdAssemblyPn, other.vpdAssemblyPn, kTextSize);
  memcpy(vpdFruPn, other.vpdFruPn, kTextSize);
  memcpy(vpdBatteryFruPn, other.vpdBatteryFruPn, kTextSize);
  memcpy(vpdECVersion, other.vpdECVersion, kTextSize);
  stagedFwBuildNum = other.stagedFwBuildNum;
  rezApiBuildNum = other.rezApiBuildNum;
  memcpy(rezApiVersion, other.rezApiVersion, kTextSize);
  serialWord0 = other.serialWord0;
  for (int i = 0; i < featMaxIndex; ++i) {
    // A source without a feature object gives 0 for each feature.
    setFeature(FeatureEnum(i), other.features != nullptr ? other.features->getFeature(FeatureEnum(i)) : 0);
  }
}

QelAdapter::~QelAdapter() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelAdapter::~QelAdapter()");
  deleteLogicalDriveInfos();
  closeSavedWriteHandle();
  rezClose();
  delete[] pSmartStatXml;
  pSmartStatXml = nullptr;
  smartStatXmlLen = 0;
}

// The list owns its entries. Clearing it after the deletes makes a second call harmless.
void QelAdapter::deleteLogicalDriveInfos() {
  for (QelLogicalDriveInfo* info : ldInfoList) delete info;
  ldInfoList.clear();
}

void QelAdapter::clearControllerRecords() {
  rezGeneralInfo.clear();
  memset(batteryInfo, 0, sizeof batteryInfo);
  memset(pciIds, 0, sizeof pciIds);
  memset(containerOptions, 0, sizeof containerOptions);
  memset(raid6Options, 0, sizeof raid6Options);
  // Only the first byte is zeroed, which is enough for an empty string; the bytes behind it keep
  // their old content.
  vpdAssemblyPn[0] = vpdFruPn[0] = vpdBatteryFruPn[0] = vpdECVersion[0] = rezApiVersion[0] = '\0';
  biosVersion[0] = firmwareVersion[0] = deviceDriverVersion[0] = firmwareBootVersion[0] = '\0';
}

void QelAdapter::fillNameMaps() {
  fillSmartAttributeMaps(*this);
  fillSsdModelVendorMap(ssdModelVendorMap);
}

std::string QelAdapter::nameInRecord(const _tagREZ_ADAPTER_ENUM_INFO& record) {
  wchar_t name[ENUM_INFO_ADAPTER_NAME_CHARS] = {};
  recordWide(&record, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS, name);
  std::string text;
  // The length is passed because a name that fills the whole field has no terminator.
  WCharToString(text, name, ENUM_INFO_ADAPTER_NAME_CHARS);
  return text;
}

// Stores what the enumeration record tells without opening the controller. A null record changes
// nothing.
void QelAdapter::setRezEnumInfo(const _tagREZ_ADAPTER_ENUM_INFO* enumInfo) {
  if (enumInfo == nullptr) return;
  adapterName = nameInRecord(*enumInfo);

  wchar_t typeText[ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS] = {};
  recordWide(enumInfo, ENUM_INFO_ADAPTER_TYPE_TEXT, ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS, typeText);
  const uint32_t oemId = recordU32(enumInfo->bytes, ENUM_INFO_OEM_ID);
  char vendor[kNameBufferSize];
  char model[kNameBufferSize];
  splitTypeText(oemId, typeText, vendor, model);
  copyBounded(deviceVendor, vendor);
  copyBounded(deviceName, model);

  rezAvailability = recordU32(enumInfo->bytes, ENUM_INFO_AVAILABILITY);
  if (rezAvailability == kAvailabilityNoOpen) setAdapterStatus(EnumControllerStatus(8));

  rezGeneralInfo.setAdapterType(recordU32(enumInfo->bytes, ENUM_INFO_ADAPTER_TYPE));
  // Although the offset is named as reserved, its word supplies the clustering value; RESERVED1
  // likewise supplies hasFilterDriver below.
  rezGeneralInfo.setU32(GI_CLUSTERING, recordU32(enumInfo->bytes, ENUM_INFO_RESERVED0));
  // The serial number is eight bytes, read as two 32-bit words. The first is also kept in
  // serialWord0, which the copy constructor carries over.
  rezGeneralInfo.setSerialNumber(recordU32(enumInfo->bytes, ENUM_INFO_SERIAL_NUMBER),
                                 recordU32(enumInfo->bytes, ENUM_INFO_SERIAL_NUMBER + 4));
  rezGeneralInfo.setU32(GI_OEM_KIND, oemId);
  rezGeneralInfo.setU32(GI_MAX_PORTS, recordU32(enumInfo->bytes, ENUM_INFO_MAX_PORTS));
  serialWord0 = recordU32(enumInfo->bytes, ENUM_INFO_SERIAL_NUMBER);
  hasFilterDriver = recordU32(enumInfo->bytes, ENUM_INFO_RESERVED1) != 0;
}

bool QelAdapter::isInstanceOf(const char* name) const {
  if (name != nullptr && strcmp(name, "QelAdapter") == 0) return true;
  // Other names, and null, are left for the base class to judge, so an adapter also answers to the
  // names its base accepts.
  return Adapter::isInstanceOf(name);
}

const char* QelAdapter::typeName() const { return "QelAdapter"; }

int QelAdapter::getLimit(Limit id) const {
  // Switching on the plain int allows cases given as bare numbers. 8 gives the same limit as
  // LimitMaxGlobalSpares, and ids not listed go to the base class.
  switch (static_cast<int>(id)) {
    case 8:
    case LimitMaxGlobalSpares: return static_cast<int>(maxGlobalSpares);
    case 9: return static_cast<int>(maxConfiguredDrives);
    case 11: return static_cast<int>(maxDedicatedSparesPerLogicalDrive);
    default: return Adapter::getLimit(id);
  }
}

unsigned int QelAdapter::getCacheMemory() const { return cacheMemory; }
unsigned int QelAdapter::getInstalledMemory() const { return installedMemory; }

void QelAdapter::setFeature(FeatureEnum f, int value) {
  if (features != nullptr) features->setFeature(f, value);
}

// Without a feature object a feature reads as 0, and setFeature has no effect.
int QelAdapter::getFeature(FeatureEnum f) { return features != nullptr ? features->getFeature(f) : 0; }

// The channel is the top byte of the 32-bit handle and the id its low 16 bits: 0x02000005 gives
// channel 2 and id 5. Bits 16 to 23 are ignored. Either output may be null if the caller does not
// need it.
void QelAdapter::GetChanAndIdFromHandle(unsigned long handle, unsigned int* channel, unsigned int* id) {
  if (channel != nullptr) *channel = static_cast<unsigned int>((handle >> 24) & 0xFF);
  if (id != nullptr) *id = static_cast<unsigned int>(handle & 0xFFFF);
}

namespace {

// Both WWN words must agree; one alone does not identify the device.
bool sameDevice(const REZ_PERSISTENT_PHYSICAL_DEVICE_ENTRY& entry, const PhysicalDevice* device) {
  return entry.wwn0 == device->getWwn0() && entry.wwn1 == device->getWwn1();
}

}  // namespace

bool QelAdapter::hadInquiryFailure(PhysicalDevice* device) {
  if (device == nullptr) return false;
  const StorLibKept<InquiryFailures>::Use failures(inquiryVPDFailures);
  if (failures.get() == nullptr) return false;
  for (const auto& entry : *failures.get()) {
    if (sameDevice(entry, device)) return true;
  }
  return false;
}

// Does not look for an existing entry, so adding a device twice stores it twice.
void QelAdapter::addInquiryFailure(PhysicalDevice* device) {
  if (device == nullptr) return;
  const StorLibKept<InquiryFailures>::Use failures(inquiryVPDFailures);
  if (failures.get() != nullptr) failures.get()->push_back({device->getWwn0(), device->getWwn1()});
}

// Removes the first matching entry only and tells whether there was one. A device added twice
// therefore still counts as failed after one removal.
bool QelAdapter::delInquiryFailure(PhysicalDevice* device) {
  if (device == nullptr) return false;
  const StorLibKept<InquiryFailures>::Use failures(inquiryVPDFailures);
  if (failures.get() == nullptr) return false;
  InquiryFailures& list = *failures.get();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!sameDevice(*it, device)) continue;
    list.erase(it);
    // Returns at once because the erase may have invalidated the iterator.
    return true;
  }
  return false;
}

void rezMonArchDumpCallBack(const char* text, void* context) {
  auto* record = static_cast<QelMonArchDumpContext*>(context);
  if (record == nullptr || record->stream == nullptr || text == nullptr) return;
  // The byte count comes from the context, not from the text's length, so the text needs no
  // terminator but must hold at least that many bytes.
  record->stream->PutBytes(text, record->count);
}

STOR_NAMESPACE_END
