/*
 * Turns one record of the driver's volume reply into a volume object. build starts from an empty
 * volume, copies the record's values unchanged and derives only the member pool count and the
 * state flags. The feature bits and the knob setting stay raw; ZeltUtil has the functions that
 * translate such values into types and mode names. The text buffers belong to one volume and are
 * freed in its destructor.
 */
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectFields.h"

STOR_NAMESPACE_BEGIN

ZeltVirtualVolume::ZeltVirtualVolume()
    : name(newTextField(kNameSize)),
      description(newTextField(kDescriptionSize)),
      capacity(0),
      volumeId(0),
      numberofValidPools(0),
      features(0),
      maxMoveChunks(0),
      moveThreshold(0),
      statsSetting(0),
      numberofPoolsSupported(0),
      deviceNumber(0),
      state(0),
      knobSetting(0),
      dataCacheVolume(false),
      offline(false),
      online(false),
      subOptimal(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltVirtualVolume::ZeltVirtualVolume()");
}

// Each text gets a buffer of its own, because sharing the pointers would make the second
// destructor free them again.
ZeltVirtualVolume::ZeltVirtualVolume(const ZeltVirtualVolume& other)
    : VirtualVolume(other),
      name(copyTextField(other.name, kNameSize)),
      description(copyTextField(other.description, kDescriptionSize)),
      capacity(other.capacity),
      volumeId(other.volumeId),
      numberofValidPools(other.numberofValidPools),
      features(other.features),
      maxMoveChunks(other.maxMoveChunks),
      moveThreshold(other.moveThreshold),
      statsSetting(other.statsSetting),
      numberofPoolsSupported(other.numberofPoolsSupported),
      deviceNumber(other.deviceNumber),
      state(other.state),
      knobSetting(other.knobSetting),
      dataCacheVolume(other.dataCacheVolume),
      offline(other.offline),
      online(other.online),
      subOptimal(other.subOptimal) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "ZeltVirtualVolume::ZeltVirtualVolume(const ZeltVirtualVolume &)");
}

ZeltVirtualVolume::~ZeltVirtualVolume() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltVirtualVolume::~ZeltVirtualVolume()");
  delete[] name;
  delete[] description;
}

// A null buffer still gives a new volume with default values, so callers cannot take a non-null
// result as proof that a record was read. The caller owns the volume.
ZeltVirtualVolume* ZeltVirtualVolume::build(_JOV_IOCTL_VDS_BUFFER* buffer, unsigned index) {
  auto* volume = new ZeltVirtualVolume();
  if (buffer == nullptr) return volume;
  JovVolumeRecord record = readJovVolume(*buffer, index);
  storeText(volume->name, kNameSize, record.name);
  storeText(volume->description, kDescriptionSize, record.description);
  // Position in the reply; the driver's id for the volume is volumeId.
  volume->deviceNumber = index;
  volume->capacity = record.capacity;
  volume->volumeId = record.volumeId;
  volume->numberofValidPools = static_cast<uint32_t>(record.members.size());
  // Kept as raw bits, since one word holds both the volume type and the cache mode.
  volume->features = record.features;
  volume->maxMoveChunks = record.maxMoveChunks;
  volume->moveThreshold = record.moveThreshold;
  volume->statsSetting = record.statsSetting;
  volume->numberofPoolsSupported = record.poolsSupported;
  volume->state = record.state;
  volume->knobSetting = record.knobSetting;
  // Reads the state stored just above, so it must come after that assignment. dataCacheVolume
  // stays false here, and until it is set ZeltUtil::getVolumeType goes by the feature bits alone.
  setStateFlags(volume->state, volume->offline, volume->online, volume->subOptimal);
  return volume;
}

STOR_NAMESPACE_END
