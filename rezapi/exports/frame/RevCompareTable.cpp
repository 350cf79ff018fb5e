// Which builds of the calling application, this API and the controller
// software work together.

#include "rezapi/exports/adapter/RezOpenAdapter.h"

extern "C" {
const REZ_REV_COMPARE RevCompareTable[16] = {
    {1, 4, 2120, 2120}, {2, 4, 2120, 2120}, {2, 5, 257, 257},   {2, 6, 257, 257},
    {2, 7, 257, 257},   {4, 5, 2120, 2120}, {4, 6, 2120, 2120}, {4, 7, 2120, 2120},
    {4, 3, 2120, 2120}, {5, 6, 100, 100},   {5, 7, 257, 257},   {6, 7, 257, 257},
    {6, 8, 100, 100},   {4, 3, 2120, 2120}, {4, 9, 2120, 2120}, {3, 9, 2120, 2120}};
const unsigned int RevCompareTableLength = 16;
}

STOR_NAMESPACE_BEGIN

bool RezLookupRevision(uint32_t x, uint32_t y, uint64_t* build) {
  // Rows are tried in order and the first match ends the search; the pair 4 and 3, listed twice
  // with the same builds, is answered by its earlier row.
  for (unsigned int i = 0; i < RevCompareTableLength; ++i) {
    const REZ_REV_COMPARE& row = RevCompareTable[i];
    if (row.componentA == x && row.componentB == y) {
      *build = row.lowestBuildA;
      return true;
    }
    // The pair is accepted either way round: x 7 and y 2 match the row {2, 7, 257, 257} here. When
    // no row matches, build stays untouched.
    if (row.componentA == y && row.componentB == x) {
      *build = row.lowestBuildB;
      return true;
    }
  }
  return false;
}

STOR_NAMESPACE_END
