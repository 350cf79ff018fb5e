// The controller's replies to the drive error table, the dead-drive log and
// the SMART history exchanges, rendered by the controller object's log
// writers. Input byte 0 chooses the writer (0 drive error table, 1 dead-drive
// log, 2 dead-drive log in local time, 3 SMART history log) and bit 7 the
// large device-handle layout; the rest answers every FIB ioctl (a 16-bit
// length, then the bytes). The history files go to a root that does not
// exist.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz/FuzzUtilityContext.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t which = data[0];
  runOnFuzzedController(
      data + 1, size - 1,
      [&](REZAPI_CONTEXT& ctx) {
        ctx.generalInfo.setSupportedOptions2((1u << 4) | ((which & 0x80) != 0 ? 1u << 21 : 0u));
      },
      [&](REZAPI_CONTEXT*, void* handle) {
        _tagREZ_ADAPTER_ENUM_INFO record{};
        setRecordU32(record.bytes, ENUM_INFO_AVAILABILITY, 4);
        QelAdapter adapter(&record, nullptr, 0, nullptr, nullptr);
        adapter.rezGeneralInfo.setU32(GI_SUPPORTED_OPTIONS2, (which & 0x80) != 0 ? 1u << 21 : 0u);
        adapter.hAdapter = handle;
        std::vector<char> buffer(8192);
        VStream stream(buffer.data(), buffer.size());
        unsigned long length = 0;
        Ret ret;
        switch (which & 3) {
          case 0:
            ret = adapter.getDeviceLog(&stream, &length);
            break;
          case 1:
          case 2:
            ret = adapter.getDeadDriveLog(&stream, &length, (which & 3) == 2);
            break;
          default:
            ret = adapter.getSmartHistoryLog(&stream, &length);
            break;
        }
        if (ret.getReturn() == 0 && (length >= buffer.size() || buffer[length] != '\0')) __builtin_trap();
        adapter.hAdapter = nullptr;  // the handle belongs to the set-up
      });
  return 0;
}
