// Firmware codes turned into the API's codes, and the names of adapter types.

#include <wchar.h>

#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

uint32_t TranslatePLATtoAT(uint32_t platform, uint32_t subType) {
  // Several platforms share one result, and unknown platforms give 0 just as platform 0 does.
  // Where subType matters, a value not listed mostly falls back to 0: platform 13 gives 9 with
  // subType 2 and 0 with anything else.
  switch (platform) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 11:
      return 0;
    case 1:
      return 1;
    case 5:
    case 6:
      return 4;
    case 7:
      return 3;
    case 8:
      return 6;
    case 9:
      return 5;
    case 10:
      return 7;
    case 12:
      return 8;
    case 13:
      return subType == 2 ? 9 : 0;
    case 14:
      return subType == 2 ? 14 : 0;
    case 15:
      return subType == 1 ? 15 : 0;
    case 16:
      return subType == 1 ? 16 : 0;
    case 17:
      return subType == 1 ? 17 : 0;
    case 18:
      return subType == 2 ? 13 : 0;
    case 19:
      // Here the fallback is not 0: subType 2 gives 10, 3 gives 11 and every other value gives 12.
      // Platform 21 works alike, with 19 as its fallback.
      return subType == 2 ? 10 : subType == 3 ? 11 : 12;
    case 20:
      return subType == 1 ? 18 : 0;
    case 21:
      return subType == 7 ? 21 : 19;
    case 22:
      return 20;
    default:
      return 0;
  }
}

uint32_t TranslateFwBusTypeToRezChannel(uint32_t type) { return type >= 1 && type <= 13 ? type : 0; }

uint32_t TranslateFwDevTypeToRezDevType(uint32_t type) {
  // Type 1 becomes 0 and 2 to 4 pass unchanged. Everything else, including 0 and 5, becomes 1, so
  // 0 in the result stands for firmware type 1 alone.
  switch (type) {
    case 1:
      return 0;
    case 2:
    case 3:
    case 4:
      return type;
    default:
      return 1;
  }
}

void TranslateAdapterTypeToText(uint32_t type, uint32_t variant, wchar_t* text) {
  if (text == nullptr) return;
  // Model names of the controller generations, one per type from 5 on.
  static const wchar_t* const kModels[] = {
      L"KV-2100 SCSI",  L"KV-2200 SCSI",  L"KV-3100 SATA",   L"KV-3200 SATA",  L"KV-3400 SAS",
      L"KV-4100 SAS",   L"KV-4200 SAS",   L"KV-5100 SAS",    L"KV-5200 SAS",   L"KV-5400 SAS",
      L"KV-6100 SAS",   L"KV-6200 SAS",   L"KV-7100 SAS",    L"KV-7200 SAS",   L"KV-8100 SAS",
      L"KV-8200 SAS",   L"KV-9100 NVMe"};
  const wchar_t* name = L"Unknown";
  if (type == 0) {
    name = L"No Info";
  } else if (type == 1) {
    name = L"SW Simulator";
  } else if (type == 2) {
    name = L"Hardware";
  } else if (type >= 5 && type <= 21) {
    // The 17 names cover types 5 to 21, so type 19 reads kModels[14]. A new type needs both a name
    // and a wider range test.
    name = kModels[type - 5];
    if (variant == 9 && type == 19) name = L"KV-8100E SAS";
    if (variant == 9 && type == 20) name = L"KV-8200E SAS";
  }
  // text must have room for 21 wide characters, terminator included.
  swprintf(text, 21, L"%ls", name);
}

STOR_NAMESPACE_END
