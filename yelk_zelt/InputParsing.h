#pragma once
// Strict parsing of the words of brannet's command line: plain digits only
// (no sign, blank, point or prefix), and names of printable characters.

#include <climits>

// What every number parser answers for a word that is not a number: a sign,
// a blank or any other stray character, an empty word, or a value past the
// parser's type.
constexpr int YELK_INVALID_NUMBER = INT_MIN;

// "0"-"9", "A"-"F", "a"-"f" as 0-15; YELK_INVALID_NUMBER for anything else.
int parseHexChar(char c);
// Hexadecimal digits (no "0x") up to 0x7FFFFFFF.
int asciiHex2int(const char* number);
// Decimal digits up to INT_MAX.
int ascii2int(const char* number);
// Decimal digits up to UINT_MAX; 0x80000000 (the invalid marker) when not a number.
unsigned int ascii2uint(const char* number);

// False for control characters, bytes from 0x80 up and 0x7F.
int isLegal(char c);
// 1 when the name starts with a letter or digit and every character is legal
// (an empty name too); YELK_INVALID_NUMBER otherwise.
int checkNameRange(const char* str);

// Removes leading and trailing blanks, tabs and line feeds in place.
void trim(char* source);
void toUpper(char* str);
char* toLower(char* str);

// Reads a channel and device pair from "C,D" in the first word (the "," is
// overwritten, 1 word used) or from the first two words (2 words used).
// Returns the words used, -2 when there are too few, -1 when a number is bad;
// each output is written as soon as its number is parsed.
int getnextdevice(int count, char** numlist, unsigned int& channel, unsigned int& device);
