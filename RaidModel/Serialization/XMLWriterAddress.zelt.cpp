#include "RaidModel/Serialization/XMLWriter.h"

// The tiering library writes no address attributes here: a node's driver
// index reaches the XML through RaidObject::writeTo, and the Addr2 writers
// add only the library type.

#include "RaidLib/Util/Addr.h"

STOR_NAMESPACE_BEGIN

void XMLWriter::writeAddr(const Addr*) {}
void XMLWriter::writeAddr(const Addr&) {}
void XMLWriter::writeAddrDefinedIDsOnly(const Addr&) {}
void XMLWriter::writeAddrAll(const Addr*) {}
void XMLWriter::writeAddrAll(const Addr&) {}

STOR_NAMESPACE_END
