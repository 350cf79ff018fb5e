#include "yelk_zelt/GetConfig.h"

#include <cstdio>

unsigned GetConfig::hasName(const char* word) { return sameWord(word, "GETCONFIG"); }

void GetConfig::menuEntry() { std::fputs(" GETCONFIG               | prints vandrell Plus information\n", stdout); }
