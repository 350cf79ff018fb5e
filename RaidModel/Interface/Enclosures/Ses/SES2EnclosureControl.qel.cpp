// Enclosure control pages: one 4-byte control element per status element, in
// the order of the configuration page's type descriptor headers. An operation
// writes its bytes into the control element of one element and sends the
// page through sendDiagnosticPage.
#include <new>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

STOR_NAMESPACE_BEGIN

namespace {

// The position of `element` among the enclosure's children of its type, or
// -1 when it is not one of them.
template <typename Matches>
long positionAmongType(const std::vector<RaidObject*>& children, unsigned int type, Matches matches) {
  long position = 0;
  for (RaidObject* child : children) {
    if (child == nullptr || !child->isInstanceOf("SESElement")) continue;
    const SESElement* candidate = static_cast<const SESElement*>(child);
    if (candidate->getType() != type) continue;
    if (matches(candidate)) return position;
    ++position;
  }
  return -1;
}

}  // namespace

// The element at `position` of `type` is looked for across every header of
// that type in page order (an enclosure with secondary subenclosures lists a
// type once per subenclosure); a type without a header, or a position past
// the type's possible elements, selects nothing and sends nothing.
Ret SES2EnclosureDevice::sendControlElement(unsigned int type, unsigned long position, const unsigned char bytes[4],
                                            bool writeBytes) {
  unsigned long total = 8;
  unsigned long target = 0;
  bool found = false;
  unsigned long remaining = position;
  for (const QUIN_SES_TYPE_DESCRIPTOR_HEADER& header : typeDescriptorHeaders) {
    const unsigned long count = header.numberOfPossibleElements;
    if (!found && header.elementType == type) {
      if (remaining < count) {
        target = total + 4 + 4 * remaining;
        found = true;
      } else {
        remaining -= count;
      }
    }
    total += 4 + 4 * count;
  }
  if (!found) return Ret(RETURN_NOT_FOUND);

  std::vector<unsigned char> page;
  try {
    page.assign(total, 0);
  } catch (const std::bad_alloc&) {
    return Ret(RETURN_RESOURCE);
  }
  page[0] = SES_PAGE_ENCLOSURE_CONTROL_STATUS;
  page[2] = static_cast<unsigned char>(((total - 4) >> 8) & 0xff);
  page[3] = static_cast<unsigned char>((total - 4) & 0xff);
  for (unsigned long i = 4; i < 8; ++i) page[i] = configurationPage.getByte(i);
  if (writeBytes) {
    for (unsigned long i = 0; i < 4; ++i) page[target + i] = bytes[i];
  }
  return sendDiagnosticPage(SES_PAGE_ENCLOSURE_CONTROL_STATUS, page.data(), total);
}

Ret SES2EnclosureDevice::blinkElement(bool on, SESElement& element) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::blinkElement(bool, SESElement &)");
  const unsigned int type = element.getType();
  const long position =
      positionAmongType(children, type, [&element](const SESElement* candidate) { return *candidate == element; });
  if (position < 0) return Ret(RETURN_NOT_FOUND);
  unsigned char bytes[4] = {0, 0, 0, 0};
  bool write = false;
  if (type == SES_ELEMENT_DEVICE_SLOT || type == SES_ELEMENT_ARRAY_DEVICE_SLOT) {
    bytes[0] = 0x80;
    bytes[2] = on ? 0x02 : 0x00;
    write = true;
  } else if (type == SES_ELEMENT_ENCLOSURE) {
    bytes[0] = 0x80;
    bytes[1] = on ? 0x80 : 0x00;
    write = true;
  }
  return sendControlElement(type, static_cast<unsigned long>(position), bytes, write);
}

Ret SES2EnclosureDevice::setAlarmState(EnumAlarmState state) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::setAlarmState(EnumAlarmState)");
  unsigned char bytes[4] = {0x80, 0, 0, 0};
  switch (static_cast<int>(state)) {
    case 1:
      bytes[0] &= static_cast<unsigned char>(~0x20);
      break;
    case 2:
      bytes[0] |= 0x20;
      break;
    case 3:
      bytes[3] |= 0x40;
      break;
    case 4:
      bytes[3] |= 0x02;
      break;
    case 5:
      bytes[3] &= static_cast<unsigned char>(~0x02);
      break;
    default:
      break;
  }
  return sendControlElement(SES_ELEMENT_AUDIBLE_ALARM, 0, bytes, true);
}

Ret SES2EnclosureDevice::setElementControlBytes(SESElement* element, unsigned char b0, unsigned char b1,
                                                unsigned char b2, unsigned char b3) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE,
                         "SES2EnclosureDevice::setElementControlBytes(SESElement *, unsigned char, ...)");
  if (element == nullptr) return Ret(RETURN_NOT_FOUND);
  const unsigned int type = element->getType();
  const long position =
      positionAmongType(children, type, [element](const SESElement* candidate) { return candidate == element; });
  if (position < 0) return Ret(RETURN_NOT_FOUND);
  const unsigned char bytes[4] = {b0, b1, b2, b3};
  return sendControlElement(type, static_cast<unsigned long>(position), bytes, true);
}

Ret SES2EnclosureDevice::setControlBytes(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
  for (RaidObject* child : children) {
    if (child == nullptr || !child->isInstanceOf("SESElement")) continue;
    SESElement* element = static_cast<SESElement*>(child);
    if (element->getType() == SES_ELEMENT_ENCLOSURE) return setElementControlBytes(element, b0, b1, b2, b3);
  }
  return Ret(RETURN_NOT_SUPPORTED);
}

Ret SES2EnclosureDevice::sendDiagnosticPage(EnumSESPageCodes, unsigned char*, unsigned long) {
  return Ret(RETURN_NOT_SUPPORTED);
}

STOR_NAMESPACE_END
