#pragma once
// Controller event XML parsed back into StorEvent records: the attributes
// every consumer needs go into typed fields, and every attribute also into
// the record's attribute list. The text is copied into the collection's own
// buffer and parsed there in place; the records point into it.

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class StorEventCollection;

// Appends one record per "event" element of xml. The collection's buffer
// grows to the text's length plus 1 when it is smaller (earlier records'
// texts are then gone). Throws SimpleXmlException on malformed text; the
// records appended before stay.
void qelParseEventXml(const std::string& xml, StorEventCollection& events);

STOR_NAMESPACE_END
