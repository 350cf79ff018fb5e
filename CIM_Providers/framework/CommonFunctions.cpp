/*
 * Splits identifiers and lists, compares names, and converts times to and from CIM datetime text.
 * The functions keep no state and can be called in any order. The splitters differ in how they
 * treat empty fields and missing separators, so one cannot replace another unchecked.
 */
#include "CIM_Providers/framework/CommonFunctions.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

#include "CIM_Providers/framework/values/CIMDateTime.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

std::string CommonFunctions::getStringAt(std::string text, unsigned part) {
  // For "a_b_c", part 1 gives "a", part 2 "b_c" and part 3 "c". For "a_b", part 3 gives "b",
  // because the remainder has no further '_'.
  size_t first = text.find('_');
  switch (part) {
    case 1:
      return first == std::string::npos ? text : text.substr(0, first);
    case 2:
      return first == std::string::npos ? text : text.substr(first + 1);
    case 3: {
      std::string rest = getStringAt(text, 2);
      size_t second = rest.find('_');
      return second == std::string::npos ? rest : rest.substr(second + 1);
    }
    default:
      return text;
  }
}

std::string CommonFunctions::getStringAtPosition(std::string text, unsigned position, char separator) {
  std::istringstream in(text);
  std::string field;
  // Counting starts at 1, so position 0 matches no field and ends with the empty result once the
  // fields run out.
  for (unsigned i = 1;; ++i) {
    if (!std::getline(in, field, separator)) return std::string();
    if (i == position) return field;
  }
}

void CommonFunctions::parseTokensWithDelimiter(std::string text, std::vector<std::string>& tokens, char separator) {
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, separator)) tokens.push_back(field);
}

// The final field is added even when empty: "a;;b;" gives "a", "", "b", "", and an empty text
// gives one empty field, where parseTokensWithDelimiter would add none.
int CommonFunctions::getStringVectorFromSemiColonStrList(std::string text, std::vector<std::string>& out) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      return 0;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string CommonFunctions::stripExtraSemicolons(std::string text) { return text.substr(1, text.size() - 2); }

bool CommonFunctions::convertToStringVector(const char* const* strings, std::vector<std::string>& out) {
  // A null array counts as an empty list and is not a failure.
  if (strings == nullptr) return true;
  for (; *strings != nullptr; ++strings) out.emplace_back(*strings);
  return true;
}

std::string CommonFunctions::toLower(const std::string& text) {
  std::string lower(text);
  // The cast matters where char is signed: std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool CommonFunctions::sameName(const std::string& left, const std::string& right) {
  // Equal lengths also keep right[i] within bounds in the loop below.
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i])))
      return false;
  }
  return true;
}

int CommonFunctions::trim(char* text) {
  if (text == nullptr) return 0;
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  // The scan stops at the terminator, which is not a blank, so an all-blank text ends with length
  // 0.
  size_t lead = 0;
  while (isBlank(text[lead])) ++lead;
  size_t length = std::strlen(text + lead);
  // Source and target overlap, hence memmove; the extra byte carries the terminator along.
  std::memmove(text, text + lead, length + 1);
  while (length > 0 && isBlank(text[length - 1])) text[--length] = '\0';
  return static_cast<int>(length);
}

int CommonFunctions::str2int(const std::string& text) {
  std::istringstream in(text);
  // A failed read stores 0, and a number beyond the range of int is stored as the nearest limit.
  int value = 0;
  in >> value;
  return value;
}

std::string CommonFunctions::getControllerId(std::string text) {
  unsigned index = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('_', pos);
    if (end == std::string::npos) end = text.size();
    // Empty fields are not counted: "x__3_1" gives "3", since the gap between the two underscores
    // is skipped.
    if (end > pos && ++index == 2) return text.substr(pos, end - pos);
    pos = end + 1;
  }
  return std::string();
}

int CommonFunctions::getUTCStringTimeFromUint64Time(std::string& out, uint64_t seconds) {
  // Keeps the multiplication by 1000 below within the range of int64_t.
  if (seconds > static_cast<uint64_t>(INT64_MAX / 1000)) return 1;
  struct tm local {};
  if (KyvGetTimeInTM(static_cast<int64_t>(seconds * 1000), &local) != KYV_SUCCESS) return 1;
  char text[32];
  // The input has whole seconds, so the fraction is a literal of six zeros.
  if (std::strftime(text, sizeof text, "%Y%m%d%H%M%S.000000", &local) == 0) return 1;
  out += text;
  char zone[8] = {};
  if (KyvGetTimeZone(zone) == KYV_SUCCESS) out += zone;
  KyvLogMsg(KYV_LOG_DEBUG, "Time = %s", out.c_str());
  return 0;
}

bool CommonFunctions::ObjectIsNull(const CIMObjectPath& path) {
  if (!path.getClassName().empty()) return false;
  // A path with neither class nor keys does not count as null.
  return !path.getKeyBindings().empty();
}

unsigned int CommonFunctions::calculateTimeDifference(const std::string& text) {
  const CIMDateTime then(text);
  CIMDateTime now;
  now.getCurrentDateTime();
  if (then.getDateTimeStruct().year > now.getDateTimeStruct().year) return 0;
  // The difference is in microseconds and the division drops the remainder: 90 seconds are
  // 90000000, which gives 1. A result too large for the return type is capped below instead of
  // wrapping.
  const uint64_t minutes = now.calculateTimeDifference(then) / 60000000ULL;
  return minutes > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(minutes);
}

std::string CommonFunctions::convertDT2String(CIMDateTime& value) {
  const DateTime now = value.getCurrentDateTime();
  char digits[96];
  // Zero padding keeps the fields after the year at fixed width: 5 March, 14:07:09 becomes
  // "0305140709". The UTC offset is appended after the microseconds.
  std::snprintf(digits, sizeof digits, "%d%02d%02d%02d%02d%02d.%06d", now.year, now.month, now.day, now.hour,
                now.minute, now.second, now.microseconds);
  return digits + now.utcOffset;
}

CIM_FWF_NAMESPACE_END
