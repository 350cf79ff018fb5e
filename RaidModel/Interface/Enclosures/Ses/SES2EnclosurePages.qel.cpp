// Decoding of the diagnostic pages of an SES-2 enclosure and the building of
// its element children. Every read goes through Buffer::getByte, so a field
// past the received bytes reads as 0.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESEnclosureModels.h"
#include "RaidModel/Interface/Tree/UnsetField.h"

// Turns raw diagnostic pages into device fields and a tree of element objects. Each setter checks
// the page code, stores its page and sets a valid flag; initSESData then has buildElements walk
// the stored pages together. The configuration page should be set first: its type descriptor
// headers steer that walk, and the vendor and model it supplies decide whether setStatusPage2
// extracts a serial number. The status page is required for building, while the descriptor and
// additional status pages only enrich the elements.
STOR_NAMESPACE_BEGIN

namespace {

// Distance from one phy descriptor to the next, used by addPhys to step through them.
const unsigned long kPhyDescriptorSize = 28;

// Multi-byte lengths in the page headers have the high byte first: 0x01 0x04 gives 260.
unsigned long be16(const Buffer& page, unsigned long offset) {
  return (static_cast<unsigned long>(page.getByte(offset)) << 8) | page.getByte(offset + 1);
}

// Bytes [offset, offset + length) with trailing blanks removed.
std::string trimmedText(const Buffer& page, unsigned long offset, unsigned long length) {
  std::string text;
  for (unsigned long i = 0; i < length; ++i) text.push_back(static_cast<char>(page.getByte(offset + i)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Eight bytes in page order as 16 upper-case hexadecimal digits.
std::string hexText(const Buffer& page, unsigned long offset) {
  char text[17];
  // Each call writes two digits and a terminator that the next call overwrites. The last
  // terminator lands in text[16], which is why the array holds 17.
  for (unsigned long i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02X", page.getByte(offset + i));
  return std::string(text, 16);
}

// Eight bytes as a number whose least significant byte comes first.
uint64_t littleEndian64(const Buffer& page, unsigned long offset) {
  uint64_t value = 0;
  // The cast comes before the shift because bytes 4 to 7 move by 32 bits or more, beyond the width
  // of an int.
  for (unsigned long i = 0; i < 8; ++i) value |= static_cast<uint64_t>(page.getByte(offset + i)) << (8 * i);
  return value;
}

uint64_t littleEndian32(const Buffer& page, unsigned long offset) {
  uint64_t value = 0;
  for (unsigned long i = 0; i < 4; ++i) value |= static_cast<uint64_t>(page.getByte(offset + i)) << (8 * i);
  return value;
}

bool hasCode(const Buffer& page, unsigned char code) { return page.Size() > 0 && page.getByte(0) == code; }

// Walks the element descriptor page: one text per read, empty once the
// reader has passed the page's length or when there is no page.
class DescriptorReader {
 public:
  // Starts behind the 8-byte page header. The reader keeps a reference, so the page must outlive
  // it.
  DescriptorReader(const Buffer& page, bool valid) : page_(page), usable_(valid), pos_(8), limit_(be16(page, 2)) {}

  std::string next() {
    if (!usable_) return std::string();
    const unsigned long length = be16(page_, pos_ + 2);
    std::string text;
    const unsigned long start = pos_ + 4;
    for (unsigned long i = 0; i < length && start + i < page_.Size(); ++i) {
      const char c = static_cast<char>(page_.getByte(start + i));
      // A zero byte ends the text but not the descriptor: the position still moves by the full
      // stated length, which keeps later texts matched to their elements.
      if (c == '\0') break;
      text.push_back(c);
    }
    pos_ += 4 + length;
    // The page length doesn't count the first 4 bytes, and a descriptor takes at least 4, so the
    // last possible start equals limit_. With length 20, a descriptor at 8 with 12 text bytes
    // moves the position to 24, and reading ends.
    if (pos_ > limit_) usable_ = false;
    return text;
  }

 private:
  const Buffer& page_;
  bool usable_;
  unsigned long pos_;
  unsigned long limit_;
};

}  // namespace

void SES2EnclosureDevice::setSupportedDiagnosticPages(Buffer page) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::setSupportedDiagnosticPages(Buffer)");
  // Cleared before the page is checked, so a rejected page leaves an empty list and
  // supportsDiagnosticPage answers false for every code.
  supportedDiagnosticPages.clear();
  // Five bytes are the 4-byte header plus at least one listed page code.
  if (page.Size() < 5 || page.getByte(0) != SES_PAGE_SUPPORTED_DIAGNOSTIC_PAGES) return;
  const unsigned long count = be16(page, 2);
  for (unsigned long i = 0; i < count; ++i) supportedDiagnosticPages.push_back(page.getByte(4 + i));
  supportedPagesValid = true;
}

bool SES2EnclosureDevice::supportsDiagnosticPage(int code) const {
  for (unsigned char listed : supportedDiagnosticPages) {
    if (listed == code) return true;
  }
  return false;
}

void SES2EnclosureDevice::setConfigurationPage(Buffer page) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::setConfigurationPage(Buffer)");
  if (!hasCode(page, SES_PAGE_CONFIGURATION)) return;
  configurationPage = page;
  const unsigned long secondary = page.getByte(1);

  // The primary enclosure descriptor starts at byte 8; the identifier at 12, vendor at 20 and
  // model at 28 are fixed places inside it.
  const std::string vendorText = trimmedText(page, 20, 8);
  const std::string modelText = trimmedText(page, 28, 16);
  setVendor(vendorText.c_str());
  setModel(modelText.c_str());

  // For the listed models only, bytes 48 to 55 are taken as a WWN. The numbers and the text differ
  // in byte order: 50 01 02 03 at byte 48 makes wwn0 0x03020150, while the text begins with
  // 50010203.
  if (vendorText == sesmodels::kVendor && sesmodels::isOneOf(modelText.c_str(), sesmodels::kWwnModels)) {
    wwn0 = littleEndian32(page, 48);
    wwn1 = littleEndian32(page, 52);
    copyBounded(wwn, sizeof(wwn), hexText(page, 48).c_str());
  }
  copyBounded(enclosureLogicalID, sizeof(enclosureLogicalID), hexText(page, 12).c_str());

  // Type descriptor headers come after the descriptors of all subenclosures, so this pass adds up
  // both the descriptor sizes and the header counts. A descriptor's length byte excludes its first
  // 4 bytes: with one subenclosure and a length of 48, the headers start at 8 + 52 = 60.
  unsigned long descriptorBytes = 0;
  unsigned long headerCount = 0;
  for (unsigned long i = 0; i <= secondary; ++i) {
    const unsigned long at = 8 + descriptorBytes;
    headerCount += page.getByte(at + 2);
    descriptorBytes += page.getByte(at + 3) + 4UL;
  }
  // Emptied first so that a newly set page replaces the old headers. Their order must be kept,
  // because buildElements relies on it to find its place in the other pages.
  typeDescriptorHeaders.clear();
  const unsigned long first = 8 + descriptorBytes;
  for (unsigned long h = 0; h < headerCount; ++h) {
    const unsigned long at = first + 4 * h;
    QUIN_SES_TYPE_DESCRIPTOR_HEADER header;
    header.elementType = page.getByte(at);
    header.numberOfPossibleElements = page.getByte(at + 1);
    header.subenclosureIdentifier = page.getByte(at + 2);
    header.typeDescriptorTextLength = page.getByte(at + 3);
    typeDescriptorHeaders.push_back(header);
  }
  configurationPageValid = true;
}

void SES2EnclosureDevice::setStatusPage(Buffer page) {
  // A page with another code is ignored, and an earlier accepted page stays in use. The other
  // setters that call hasCode do the same.
  if (!hasCode(page, SES_PAGE_ENCLOSURE_CONTROL_STATUS)) return;
  statusPage = page;
  statusPageValid = true;
}

void SES2EnclosureDevice::setStatusPage2(Buffer page) {
  if (!hasCode(page, SES_PAGE_STRING)) return;
  statusPage2 = page;
  // vendor and model are filled by setConfigurationPage, so this test can match only after that
  // page has been set.
  if (std::strcmp(vendor, sesmodels::kVendor) == 0 && sesmodels::isOneOf(model, sesmodels::kSerialModels)) {
    // Zeroed and one byte longer than the 10 characters read from bytes 105 to 114, so the serial
    // is terminated even when no zero byte cuts it short.
    char serial[11] = {};
    for (unsigned long i = 0; i < 10; ++i) {
      const unsigned char c = page.getByte(105 + i);
      if (c == 0) break;
      serial[i] = static_cast<char>(c);
    }
    setSerialNumber(serial);
  }
  statusPage2Valid = true;
}

void SES2EnclosureDevice::setElementDescriptorPage(Buffer page) {
  if (!hasCode(page, SES_PAGE_ELEMENT_DESCRIPTOR)) return;
  elementDescriptorPage = page;
  elementDescriptorPageValid = true;
}

void SES2EnclosureDevice::setDeviceElementStatusPage(Buffer page) {
  if (!hasCode(page, SES_PAGE_ADDITIONAL_ELEMENT_STATUS)) return;
  deviceElementStatusPage = page;
  deviceElementStatusPageValid = true;
}

void SES2EnclosureDevice::setDeviceDownloadMicrocodeStatus(Buffer page) {
  if (!hasCode(page, SES_PAGE_DOWNLOAD_MICROCODE)) return;
  try {
    page0E = page;
  } catch (const std::bad_alloc&) {
    // If copying the page runs out of memory, the method returns before the flag below is set.
    return;
  }
  page0EValid = true;
}

void SES2EnclosureDevice::initSESData() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::initSESData()");
  // Element status comes from this page, so without it nothing is built and sesDataValid isn't
  // set.
  if (!statusPageValid) return;
  try {
    buildElements();
  } catch (const std::bad_alloc&) {
    // Running out of memory ends the build without setting sesDataValid, even though some elements
    // may already have been added.
    return;
  }
  sesDataValid = true;
}

namespace {

// The SAS facts of one additional element status descriptor at `at`.
struct SasDescriptor {
  // Tells which of two layouts the descriptor has. The longer one, with this bit set, also carries
  // an element index, a descriptor type and a bay number.
  bool eip;
  bool invalid;
  bool notAllPhys;
  unsigned long numberOfPhys;
  unsigned long elementIndex;
  unsigned int descriptorType;
  unsigned long bayNumber;
  unsigned long firstPhy;  // page offset of the first phy descriptor
};

SasDescriptor decodeSasDescriptor(const Buffer& page, unsigned long at) {
  SasDescriptor d;
  const unsigned char byte0 = page.getByte(at);
  d.eip = (byte0 & 0x10) != 0;
  if (!d.eip) {
    d.invalid = false;
    d.numberOfPhys = page.getByte(at + 2);
    d.notAllPhys = (page.getByte(at + 3) & 0x01) != 0;
    // The short layout has no such field; kUnsetField keeps it distinct from a real index or bay
    // 0.
    d.elementIndex = kUnsetField;
    d.descriptorType = 0;
    d.bayNumber = kUnsetField;
    d.firstPhy = at + 4;
  } else {
    d.invalid = (byte0 & 0x80) != 0;
    d.elementIndex = page.getByte(at + 3);
    d.numberOfPhys = page.getByte(at + 4);
    d.notAllPhys = (page.getByte(at + 5) & 0x01) != 0;
    // The type is in the top two bits of the byte whose lowest bit is notAllPhys: 0x41 gives type
    // 1 and notAllPhys true.
    d.descriptorType = (page.getByte(at + 5) >> 6) & 0x03;
    d.bayNumber = page.getByte(at + 7);
    d.firstPhy = at + 8;
  }
  return d;
}

// Adds one SASPhy per phy descriptor that starts inside the page; the first
// two addresses are also kept as numbers.
template <typename Element>
void addPhys(Element* element, const Buffer& page, const SasDescriptor& d) {
  for (unsigned long j = 0; j < d.numberOfPhys; ++j) {
    const unsigned long at = d.firstPhy + kPhyDescriptorSize * j;
    // numberOfPhys comes from the page and may promise more than was received, so the loop ends at
    // the first descriptor starting beyond the data. One that starts inside but runs over the end
    // is still added, with zeros for its absent bytes.
    if (at >= page.Size()) break;
    // The number is built with the least significant byte first, while the text below keeps page
    // order, so their digits don't read alike.
    if (j < 2) element->sasAddress[j] = littleEndian64(page, at + 12);
    const std::string address = hexText(page, at + 12);
    const std::string attached = hexText(page, at + 4);
    std::unique_ptr<SASPhy> phy(new SASPhy(page.getByte(at + 20), address.c_str(), 0, 0, 0, attached.c_str(), 0, 0,
                                           static_cast<EnumSASDeviceType>(0), static_cast<EnumSASNegotiatedLinkRate>(0),
                                           static_cast<EnumSASProgrammedLinkRate>(0),
                                           static_cast<EnumSASProgrammedLinkRate>(0),
                                           static_cast<EnumSASHardwareLinkRate>(9),
                                           static_cast<EnumSASHardwareLinkRate>(9), 0, false, 0,
                                           static_cast<EnumSASRoutingType>(0), 0, 0, 0, 0, 0));
    // The pointer is given up only at this call; until then the unique_ptr would free the phy if
    // something threw.
    element->addChild(phy.release());
  }
}

}  // namespace

// Walks three pages in step, one cursor each for status, descriptor text and additional status.
// They have no common index, so every element must move each cursor it has data in, even if no
// object is built for it.
void SES2EnclosureDevice::buildElements() {
  DescriptorReader descriptors(elementDescriptorPage, elementDescriptorPageValid);
  const Buffer& aes = deviceElementStatusPage;
  const bool haveAes = deviceElementStatusPageValid;
  unsigned long aesPos = 8;
  unsigned long statusPos = 8;

  for (const QUIN_SES_TYPE_DESCRIPTOR_HEADER& header : typeDescriptorHeaders) {
    statusPos += 4;        // the type's overall status element
    descriptors.next();    // and its overall descriptor
    // A length byte of 2 at the start of a type marks an entry of 2 + 2 = 4 bytes that belongs to
    // no single element, so it is stepped over.
    if (haveAes && aes.getByte(aesPos + 1) == 2) aesPos += 4;

    const unsigned int type = header.elementType;
    for (unsigned long e = 0; e < header.numberOfPossibleElements; ++e) {
      unsigned long status = 0;
      // The first status byte ends up in the lowest 8 bits: 01 00 00 20 becomes 0x20000001.
      for (unsigned long b = 0; b < 4; ++b) status |= static_cast<unsigned long>(statusPage.getByte(statusPos + b)) << (8 * b);
      statusPos += 4;
      std::string text = descriptors.next();

      // Comes after both reads above, so skipped elements still use up their status and their
      // text.
      if (type == SES_ELEMENT_NOT_BUILT) continue;
      const bool slot = type == SES_ELEMENT_DEVICE_SLOT || type == SES_ELEMENT_ARRAY_DEVICE_SLOT;
      // Only the two slot types take an entry from the additional status page here; other elements
      // leave aesPos where it is.
      if (!haveAes || !slot) {
        if (type == SES_ELEMENT_DEVICE_SLOT) {
          addChild(new SESDevice(status, text));
        } else if (type == SES_ELEMENT_ARRAY_DEVICE_SLOT) {
          addChild(new SESArrayDevice(status, text));
        } else {
          addChild(new SESElement(status, text, type));
        }
        continue;
      }

      const unsigned long at = aesPos;
      const unsigned long length = aes.getByte(at + 1);
      // Moved on before the protocol test, so that an entry of another protocol is passed as well.
      // The length excludes its own first two bytes: an entry at 8 with length 34 is followed by
      // one at 44.
      aesPos += 2 + length;
      if ((aes.getByte(at) & 0x0f) != SES_PROTOCOL_SAS) {
        if (type == SES_ELEMENT_DEVICE_SLOT) {
          addChild(new SESDevice(status, text));
        } else {
          addChild(new SESArrayDevice(status, text));
        }
        continue;
      }
      const SasDescriptor d = decodeSasDescriptor(aes, at);
      if (type == SES_ELEMENT_DEVICE_SLOT) {
        SESDeviceSAS* element = new SESDeviceSAS(status, text, d.notAllPhys, d.eip, d.invalid, d.elementIndex,
                                                 d.descriptorType, d.bayNumber, d.numberOfPhys);
        // The element joins the tree before its phys are made, so it isn't lost if an allocation
        // in addPhys throws.
        addChild(element);
        addPhys(element, aes, d);
      } else {
        SESArrayDeviceSAS* element = new SESArrayDeviceSAS(status, text, d.notAllPhys, d.eip, d.invalid,
                                                           d.elementIndex, d.descriptorType, d.bayNumber,
                                                           d.numberOfPhys);
        addChild(element);
        addPhys(element, aes, d);
      }
    }
  }
}

STOR_NAMESPACE_END
