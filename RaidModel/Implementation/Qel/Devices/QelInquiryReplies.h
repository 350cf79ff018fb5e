#pragma once
// Readers of a drive's INQUIRY replies: the supported VPD page list, the
// unit serial number page and the fixed fields of a standard reply. Each
// reads only within the reply buffer; missing bytes read as absent.

#include <cstddef>

#include "RaidLib/Util/Buffer.h"

STOR_NAMESPACE_BEGIN

// Whether the supported-pages reply lists the page.
bool qelVpdListsPage(const Buffer& reply, unsigned char page);
// The serial number of a unit serial number page, at most size - 1
// characters, cleaned of control bytes.
void qelVpdSerialNumber(const Buffer& reply, char* out, size_t size);
// A fixed field of size bytes at the position: trailing blanks cut, and
// nothing when any byte is a control character or outside 7-bit ASCII. out
// holds size + 1 bytes.
void qelInquiryField(const Buffer& reply, size_t at, size_t size, char* out);

STOR_NAMESPACE_END
