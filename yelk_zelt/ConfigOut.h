#pragma once
// The stream of brannet's configuration and statistics printers, and their
// label column: three blanks, the label and blanks to 49 characters, then
// ": " and the value.

#include <cstdio>
#include <string>

// Where the printers write; standard output unless setFilePointer chose a
// file.
extern FILE* CONFIGOUT;

// Opens the file for writing ("w+") and makes it CONFIGOUT. When it cannot
// be opened, CONFIGOUT stays as it was and the result is null.
FILE* setFilePointer(char* name);

constexpr unsigned kLabelIndent = 1;
constexpr unsigned kLabelWidth = 50;

// Fills result with width - 1 blanks and its terminating zero, with the
// source copied from position 3 * indent and cut where the blanks end.
// result must hold width bytes; nothing is written for width 0.
void getFormattedString(unsigned indent, const char* source, unsigned width, char* result);

// The label in its column, without the ": ".
std::string labelColumn(const char* label);
// One "label: value" line on CONFIGOUT.
void printLabelValue(const char* label, const std::string& value);
void printLabelValue(const std::string& label, const std::string& value);
