/*
 * Decodes the raw bytes of SCSI log pages and defect list headers into plain values for the
 * caller. Two helpers work out the page length and its last usable byte, and most log page readers
 * then walk the parameters through one shared template, with a lambda that picks out the codes it
 * wants. The list of supported pages goes into a per-thread record instead, which only gains flags
 * until it is cleared, so clear it before asking another drive. Readers with a valid argument only
 * ever set it to true, so the caller must start it at false.
 */
#include "RaidModel/Implementation/Qel/Stats/QelSmartLogPages.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kPageHeader = 4;
constexpr size_t kParameterHeader = 4;
constexpr unsigned int kShortestLogPage = 5;
constexpr unsigned int kShortestVendorPage = 4;

unsigned int be16(const unsigned char* p) { return (static_cast<unsigned int>(p[0]) << 8) | p[1]; }

// Most significant byte first: 01 02 gives 0x0102, or 258. With n above 8 the leading bytes would
// be shifted out, and n of 0 gives 0.
unsigned long long bigEndian(const unsigned char* p, size_t n) {
  unsigned long long v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// The value of a parameter: only its last 8 bytes when it is longer.
unsigned long long parameterValue(const unsigned char* value, size_t length) {
  return length > 8 ? bigEndian(value + length - 8, 8) : bigEndian(value, length);
}

// The page's length field, or 0 when not even the header arrived.
unsigned int pageLength(const unsigned char* page, size_t size) {
  return page == nullptr || size < kPageHeader ? 0 : be16(page + 2);
}

// One past the last byte that belongs to the page and arrived.
size_t pageEnd(const unsigned char* page, size_t size) {
  // With a length field of 12 and 10 delivered bytes, 4 + 12 = 16 is cut to 10. A null page yields
  // at most 4, so loops that start behind the header never touch it.
  const size_t end = kPageHeader + pageLength(page, size);
  return end < size ? end : size;
}

// Calls visit(code, value, length) for each parameter that lies wholly inside
// the page; stops at the first that does not.
template <typename Visit>
void forEachParameter(const unsigned char* page, size_t size, Visit visit) {
  const size_t end = pageEnd(page, size);
  size_t at = kPageHeader;
  while (at + kParameterHeader <= end) {
    const unsigned char* p = page + at;
    // The length is one byte, so at most 255. A length of 0 still moves the walk on by the 4
    // header bytes, which guarantees that the loop ends.
    const size_t length = p[3];
    if (at + kParameterHeader + length > end) return;
    // The visitor returns false once it has what it needs, which ends the walk early.
    if (!visit(be16(p), p + kParameterHeader, length)) return;
    at += kParameterHeader + length;
  }
}

thread_local LogSensePageSupport tSupport;

}  // namespace

LogSensePageSupport& logSensePageSupport() { return tSupport; }
void clearLogSensePageSupport() { tSupport = LogSensePageSupport(); }

void getSupportedLogSensePages(const unsigned char* page, size_t size) {
  const size_t end = pageEnd(page, size);
  for (size_t i = kPageHeader; i < end; ++i) {
    // Only the low six bits are the page code, so an entry of 0x82 counts as page 0x02.
    switch (page[i] & 0x3F) {
      case 0x02:
        tSupport.supportWriteErrCountLogPage = true;
        break;
      case 0x03:
        tSupport.supportReadErrCountLogPage = true;
        break;
      case 0x0D:
        tSupport.supportTempLogPage = true;
        break;
      case 0x18:
        tSupport.supportProtocolSpecificPortLogPage = true;
        break;
      case 0x2F:
        tSupport.supportInfoExceptionLogPage = true;
        break;
      case 0x37:
        tSupport.supportSeagateCacheInfoLogPage = true;
        break;
      default:
        break;
    }
  }
}

void processSCSITempLogPage(const unsigned char* page, size_t size, bool& valid, unsigned char& current,
                            unsigned char& trip) {
  // Entries are stepped over by a fixed 6 bytes: a 4-byte header, then two value bytes of which
  // the second, at offset 5, is the reading.
  constexpr size_t kParameter = 6;
  if (pageLength(page, size) < kShortestLogPage) return;
  const size_t end = pageEnd(page, size);
  for (size_t at = kPageHeader; at + kParameter <= end; at += kParameter) {
    const unsigned int code = be16(page + at);
    if (code == 0x0000) {
      // Either code alone makes the result valid and leaves the other output as it was, so the
      // caller should preset both.
      current = page[at + 5];
      valid = true;
    } else if (code == 0x0001) {
      trip = page[at + 5];
      valid = true;
    }
  }
}

void processSCSIReadWriteErrorCounterLogPage(const unsigned char* page, size_t size, bool& valid,
                                             unsigned long long& totalUncorrected) {
  constexpr unsigned int kTotalUncorrected = 0x0006;
  if (pageLength(page, size) < kShortestLogPage) return;
  forEachParameter(page, size, [&](unsigned int code, const unsigned char* value, size_t length) {
    // True means go on to the next parameter. The first match ends the walk even when its value is
    // longer than 8 bytes, and valid then stays unset.
    if (code != kTotalUncorrected) return true;
    if (length <= 8) {
      valid = true;
      totalUncorrected = bigEndian(value, length);
    }
    return false;
  });
}

void processSCSIInfoExceptionLogPage(const unsigned char* page, size_t size, bool& valid, unsigned char& asc,
                                     unsigned char& ascq) {
  if (pageLength(page, size) < kShortestLogPage) return;
  forEachParameter(page, size, [&](unsigned int code, const unsigned char* value, size_t length) {
    if (code != 0x0000) return true;
    if (length >= 2) {
      valid = true;
      asc = value[0];
      ascq = value[1];
    }
    return false;
  });
}

void processSCSISeagateCacheInfoLogPage(const unsigned char* page, size_t size, bool& valid, unsigned long long* values,
                                        size_t& stored) {
  stored = 0;
  if (pageLength(page, size) < kShortestVendorPage) return;
  // Set before a parameter has been read, so valid may be true while stored is still 0; go by
  // stored for the number of usable values.
  valid = true;
  forEachParameter(page, size, [&](unsigned int, const unsigned char* value, size_t length) {
    if (stored == kCacheInfoValues) return false;
    values[stored++] = parameterValue(value, length);
    return true;
  });
}

void processSCSISeagateFactoryInfoLogPage(const unsigned char* page, size_t size, bool& valid,
                                          unsigned long long* values, size_t& stored) {
  constexpr unsigned int kPoweredUpMinutes = 0x0000, kMinutesToSmartTest = 0x0008;
  stored = 0;
  if (pageLength(page, size) < kShortestVendorPage) return;
  forEachParameter(page, size, [&](unsigned int code, const unsigned char* value, size_t length) {
    if (code != kPoweredUpMinutes && code != kMinutesToSmartTest) return true;
    // A repeated code takes another slot, so this check is what keeps the writes inside the
    // caller's array.
    if (stored == kFactoryInfoValues) return false;
    const unsigned long long v = parameterValue(value, length);
    // Minutes become whole hours, rounded down: 150 gives 2. The other code is stored unchanged.
    values[stored++] = code == kPoweredUpMinutes ? v / 60 : v;
    valid = true;
    return true;
  });
}

namespace {

// An entry takes 4 bytes in format 0 and 8 bytes in formats 3 to 5, so 64 bytes are 16 or 8
// entries. For other formats count is left untouched.
bool defectCount(unsigned char format, unsigned long long bytes, unsigned int& count) {
  switch (format) {
    case 0:
      count = static_cast<unsigned int>(bytes / 4);
      return true;
    case 3:
    case 4:
    case 5:
      count = static_cast<unsigned int>(bytes / 8);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool processReadDefectData12(const unsigned char* data, size_t size, unsigned char& format, unsigned int& count) {
  if (data == nullptr || size < 8) return false;
  // The format is set before it is judged, so the caller also learns it when the result is false.
  format = data[1] & 7;
  return defectCount(format, bigEndian(data + 4, 4), count);
}

bool processReadDefectData10(const unsigned char* data, size_t size, unsigned char& format, unsigned int& count) {
  if (data == nullptr || size < 4) return false;
  format = data[1] & 7;
  // This header is 4 bytes with a 2-byte list length at offset 2; the 12-byte command's is 8 bytes
  // with a 4-byte length at offset 4.
  return defectCount(format, bigEndian(data + 2, 2), count);
}

STOR_NAMESPACE_END
