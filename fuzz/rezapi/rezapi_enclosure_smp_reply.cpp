// Controller replies as the enclosure-management, SMP and SAS PHY exports
// read them: EM statuses and echoes, replies announced in pieces with their
// totals and piece contexts, SMP flag words and response lengths across
// request and response pieces, and PHY entities. The driver answers every FIB
// ioctl with the next bytes of the input over the request's data area; when
// the input runs out the ioctl fails.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

using namespace STORLIB_NS;

namespace {

void enclosureRequest(void* h, uint32_t command, uint32_t subCommand, std::vector<uint8_t>* buffer) {
  REZ_ENCLOSURE_MGT record = {};
  setRecordU32(record.bytes, EM_OFFSET_COMMAND, command);
  setRecordU32(record.bytes, EM_OFFSET_SUBCOMMAND, subCommand);
  if (buffer != nullptr) {
    void* data = buffer->data();
    memcpy(record.bytes + EM_OFFSET_INLINE, &data, sizeof data);
    setRecordU32(record.bytes, EM_OFFSET_LENGTH, static_cast<uint32_t>(buffer->size()));
  }
  RezEnclosureMgt(h, &record);
}

void runExport(void* h, uint8_t which) {
  std::vector<uint8_t> buffer(static_cast<size_t>(which >> 3) * 61 + 1);
  switch (which % 8) {
    case 0:
      enclosureRequest(h, EM_ENCLOSURE_OP, EM_SUB_ENCL_ALL_STATUS, nullptr);
      break;
    case 1:
      enclosureRequest(h, EM_ENCLOSURE_OP, EM_SUB_ENCL_CONFIG_INFO, nullptr);
      enclosureRequest(h, EM_GET_SLOT_INFO, 0, nullptr);
      break;
    case 2:
      enclosureRequest(h, EM_SCSI, EM_SUB_SCSI_RECEIVE_DIAGNOSTIC, &buffer);
      break;
    case 3:
    case 4: {
      unsigned int length = static_cast<unsigned int>(buffer.size());
      std::vector<uint8_t> request(which % 8 == 3 ? 8 : 900, 0x40);
      RezSendSMPCommand(h, 0, static_cast<unsigned int>(request.size()), request.data(), buffer.data(), &length);
      break;
    }
    case 5: {
      unsigned int count = 0;
      unsigned int length = static_cast<unsigned int>(std::min<size_t>(buffer.size(), SAS_PIECE_SIZE));
      RezGetExpanderCount(h, &count);
      RezGetSASAddress(h, 0, &length, buffer.data());
      break;
    }
    default: {
      _REZ_SAS_PHY_ENTITY entity;
      RezGetAdapterSasPhyInfo(h, 0, &entity, 1);
      RezClearAdapterSasPhyInfo(h, 0);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  FibReplyDriver driver(data + 1, size - 1);
  setOsDriver(&driver);
  ManualClock clock;
  setSystemClock(&clock);
  {
    REZAPI_CONTEXT ctx;
    ctx.accessMode = 6;  // utility: every request, no API mutex
    ctx.generalInfo.setFibSizes(true);
    ctx.generalInfo.setSupportedOptions3(OPTIONS3_GENERIC_SMP);
    void* handle = UtilCreateHandle(&ctx);
    runExport(handle, data[0]);
    UtilDeleteHandle(handle);
  }
  setSystemClock(nullptr);
  setOsDriver(nullptr);
  setSystemRoot("");
  return 0;
}
