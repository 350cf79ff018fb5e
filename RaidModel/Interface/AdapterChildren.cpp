// Creating the controller's children while its element is read, and linking
// dedicated spares to their logical drives once everything is read.

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter.h"

STOR_NAMESPACE_BEGIN

void Adapter::buildChannel(SimpleXmlParser&) {}

void Adapter::buildChild(const char*, SimpleXmlParser&) {}

void Adapter::linkDedicatedSpares() {}

STOR_NAMESPACE_END
