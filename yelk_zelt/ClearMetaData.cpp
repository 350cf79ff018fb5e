#include "yelk_zelt/ClearMetaData.h"

#include <cstdio>

unsigned ClearMetaData::hasName(const char* word) { return sameWord(word, "CLEARMETADATA"); }

// A hidden command has no line of its own in the list.
void ClearMetaData::menuEntry() {}

unsigned ClearMetaData::isHidden() { return true; }
