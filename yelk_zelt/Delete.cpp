#include "yelk_zelt/Delete.h"

#include <cstdio>

unsigned Delete::hasName(const char* word) { return sameWord(word, "DELETE"); }

void Delete::menuEntry() { std::fputs(" DELETE                  | deletes one or more Virtual Pools or Virtual Volumes\n", stdout); }
