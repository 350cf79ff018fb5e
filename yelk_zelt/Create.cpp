#include "yelk_zelt/Create.h"

#include <cstdio>

unsigned Create::hasName(const char* word) { return sameWord(word, "CREATE"); }

void Create::menuEntry() { std::fputs(" CREATE                  | creates Virtual Pool or Virtual Volume\n", stdout); }
