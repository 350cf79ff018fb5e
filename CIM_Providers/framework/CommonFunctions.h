#pragma once
// Stateless helpers shared by the providers: taking apart the '_'-joined
// identifiers and ';'-separated lists the providers build, and the CIM
// datetime text of a clock time.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath;
class CIMDateTime;

class CommonFunctions {
 public:
  // Part 1: text before the first '_'; 2: after it; 3: after the second '_';
  // any other part: the whole text. A missing '_' yields the nearest whole part.
  static std::string getStringAt(std::string text, unsigned part);
  // The field at a 1-based position of the text split at the separator; empty
  // when there are fewer fields.
  static std::string getStringAtPosition(std::string text, unsigned position, char separator);
  // Appends every field; a trailing separator adds no empty field at the end.
  static void parseTokensWithDelimiter(std::string text, std::vector<std::string>& tokens, char separator);
  // Appends every ';'-separated field, empty ones and the last one included.
  static int getStringVectorFromSemiColonStrList(std::string text, std::vector<std::string>& out);
  // The text without its first and last character; std::out_of_range when empty.
  static std::string stripExtraSemicolons(std::string text);
  // Appends every string of a NULL-terminated array.
  static bool convertToStringVector(const char* const* strings, std::vector<std::string>& out);
  static std::string toLower(const std::string& text);
  // Removes leading and trailing blanks, tabs and newlines in place; the new length.
  static int trim(char* text);
  // The leading integer as stream extraction reads it (0 when there is none).
  static int str2int(const std::string& text);
  // The second non-empty '_'-separated field; empty when there is none.
  static std::string getControllerId(std::string text);
  // Appends the CIM datetime text of the local time of `seconds`; 1 when the
  // time cannot be converted (out then stays as it was).
  static int getUTCStringTimeFromUint64Time(std::string& out, uint64_t seconds);

  // A path that names no class yet carries keys.
  static bool ObjectIsNull(const CIMObjectPath& path);
  // Whole minutes from a CIM datetime text to the present, from the full date
  // and time and both UTC offsets; 0 when the text lies in the future.
  // std::out_of_range when the text is not a CIM datetime.
  static unsigned int calculateTimeDifference(const std::string& text);
  // Sets the value to the present local time and returns its CIM datetime text.
  static std::string convertDT2String(CIMDateTime& value);
};

CIM_FWF_NAMESPACE_END
