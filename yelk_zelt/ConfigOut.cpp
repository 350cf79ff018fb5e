/*
 * Directs configuration output to the stream CONFIGOUT and lays out its "label: value" lines in a
 * fixed-width label column.
 */
#include "yelk_zelt/ConfigOut.h"

#include <algorithm>
#include <cstring>

FILE* CONFIGOUT = stdout;

FILE* setFilePointer(char* name) {
  if (name == nullptr) return nullptr;
  FILE* file = std::fopen(name, "w+");
  if (file == nullptr) return nullptr;
  // The old file is closed after the new one has opened, so a failed open leaves the output where
  // it was.
  if (CONFIGOUT != stdout && CONFIGOUT != stderr && CONFIGOUT != nullptr) std::fclose(CONFIGOUT);
  CONFIGOUT = file;
  return file;
}

// The width includes the terminator: indent 1, width 10 and "abcdefghij" give three blanks and
// "abcdef".
void getFormattedString(unsigned indent, const char* source, unsigned width, char* result) {
  if (width == 0) return;
  std::memset(result, ' ', width - 1);
  result[width - 1] = '\0';
  size_t start = 3 * static_cast<size_t>(indent);
  if (source == nullptr || start >= width - 1) return;
  size_t room = width - 1 - start;
  std::memcpy(result + start, source, std::min(std::strlen(source), room));
}

std::string labelColumn(const char* label) {
  char column[kLabelWidth];
  getFormattedString(kLabelIndent, label, kLabelWidth, column);
  return column;
}

void printLabelValue(const char* label, const std::string& value) {
  std::fprintf(CONFIGOUT, "%s: %s\n", labelColumn(label).c_str(), value.c_str());
}

void printLabelValue(const std::string& label, const std::string& value) { printLabelValue(label.c_str(), value); }
