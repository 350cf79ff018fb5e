/*
 * Converts between the general-information block's packed bytes and wide strings or revision
 * records, and sets the FIB size limits that depend on FIB size.
 */
#include "rezapi/vocabulary/RezGeneralInfo2.h"

STOR_NAMESPACE_BEGIN

std::wstring REZ_GENERAL_INFO2::wide(size_t offset, size_t chars) const {
  std::wstring text;
  for (size_t i = 0; i + 1 < chars; ++i) {
    auto c = static_cast<wchar_t>(u32(offset + 4 * i));
    if (c == L'\0') break;
    text.push_back(c);
  }
  return text;
}

void REZ_GENERAL_INFO2::setWide(size_t offset, size_t chars, const wchar_t* text) {
  // A null text clears the whole field, and zeroing every leftover word keeps the tail of a longer
  // old name from surviving.
  size_t i = 0;
  for (; text != nullptr && text[i] != L'\0' && i + 1 < chars; ++i) {
    setU32(offset + 4 * i, static_cast<uint32_t>(text[i]));
  }
  for (; i < chars; ++i) setU32(offset + 4 * i, 0);
}

REZ_REVISION REZ_GENERAL_INFO2::revision(size_t offset) const {
  REZ_REVISION r{};
  r.dash = u8(offset);
  r.type = u8(offset + 1);
  r.minor = u8(offset + 2);
  r.major = u8(offset + 3);
  r.buildNumber = u32(offset + 4);
  return r;
}

void REZ_GENERAL_INFO2::setRevision(size_t offset, const REZ_REVISION& r) {
  setU8(offset, r.dash);
  setU8(offset + 1, r.type);
  setU8(offset + 2, r.minor);
  setU8(offset + 3, r.major);
  setU32(offset + 4, r.buildNumber);
}

void REZ_GENERAL_INFO2::setFibSizes(bool largeFibs) {
  // Each large limit up to the container payload drops 32 bytes of header: 2048, 2016, 1984; the
  // small payload is 480 - 48 = 432.
  setU32(GI_MAX_FIB_SIZE, largeFibs ? 2048 : 512);
  setU32(GI_MAX_FIB_DATA_SIZE, largeFibs ? 2016 : 480);
  setU32(GI_MAX_CT_PAYLOAD, largeFibs ? 1984 : 432);
  setU32(GI_MAX_SCSI_PAYLOAD, largeFibs ? 448 : 432);
}

STOR_NAMESPACE_END
