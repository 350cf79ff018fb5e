/*
 * Supplies the name match and the menu line of the RESETSTATS command.
 */
#include "yelk_zelt/ResetStats.h"

#include <cstdio>

unsigned ResetStats::hasName(const char* word) { return sameWord(word, "RESETSTATS"); }

void ResetStats::menuEntry() { std::fputs(" RESETSTATS              | resets the virtual volume statistics\n", stdout); }
