#pragma once
// What the RAID flavour (libKELVANE) sees, reported without naming its types,
// so that a program compiled in the tiering flavour can compare the two.

#include <string>

namespace qelprobe {

const void* appNameAddress();
std::string appName();
int defaultLibType();
const void* defaultLibTypeAddress();
void setDefaultLibType(int type);

}  // namespace qelprobe
