#include "yelk_zelt/Modify.h"

#include <cstdio>

unsigned Modify::hasName(const char* word) { return sameWord(word, "MODIFY"); }

void Modify::menuEntry() { std::fputs(" MODIFY                  | modifies properties of virtual pool or virtual volume\n", stdout); }
