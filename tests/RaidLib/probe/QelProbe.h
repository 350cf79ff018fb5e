#pragma once
// What the RAID flavour (libKELVANE) sees, reported without naming its types,
// so that a program compiled in the tiering flavour can compare the two.

#include <cstddef>
#include <string>

namespace qelprobe {

const void* appNameAddress();
std::string appName();
int defaultLibType();
const void* defaultLibTypeAddress();
void setDefaultLibType(int type);
// True when the library's start-up ran at load: the registry lock and the
// controller family's debug-log set exist.
bool startUpRan();

// The RAID flavour's result record and address types.
std::string retTypeName();
std::string addr2TypeName();
size_t retSize();
size_t addr2Size();

// A result record kept by the RAID flavour: set its code and controller
// status, read its code and its text.
void setHeldRet(int code, int apiStatus);
int heldRetCode();
std::string heldRetMessage();
// Where the RAID flavour's status text of a status lives.
const void* statusTextAddress(unsigned int status);

// The RAID flavour's kind of an address, built from the given identifiers
// (chunk included), then of a copy made by construction.
int addrType(unsigned long adapter, unsigned long channel, unsigned long device, unsigned long long chunk);
int copiedAddrType(unsigned long adapter, unsigned long channel, unsigned long device, unsigned long long chunk);
// The RAID flavour's debug printout of a library-typed controller address.
std::string addr2Debug(int libType, unsigned long adapter);

}  // namespace qelprobe
