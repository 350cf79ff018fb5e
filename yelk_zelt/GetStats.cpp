/*
 * Answers to the word GETSTATS and supplies its line in the command list.
 */
#include "yelk_zelt/GetStats.h"

#include <cstdio>

unsigned GetStats::hasName(const char* word) { return sameWord(word, "GETSTATS"); }

void GetStats::menuEntry() { std::fputs(" GETSTATS                | gets the virtual volume statistics\n", stdout); }
