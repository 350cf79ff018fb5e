// The drive's security and health: its ATA security password set or cleared
// through the controller, one SMART attribute taken from the controller's
// last SMART statistics as a small XML text, and its PFA warning count.
// A password is handed to the controller API only; it never reaches a trace
// or an error line.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidLib/Util/TextStream/VStreamException.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"

// Sends ATA password requests to the controller and reads health data back from it. Setting and
// clearing a password share one routine, which checks its arguments, takes a write handle and
// translates some controller statuses before reporting them. The SMART query makes no controller
// call of its own here: it copies the adapter's cached statistics, walks them to this drive's
// channel and device ID, and rebuilds the one requested attribute in the caller's buffer. The
// warning count comes from the attachment's SMART record instead.
STOR_NAMESPACE_BEGIN

namespace {

// The controller API's password field holds 32 bytes with the terminator.
constexpr size_t kLongestPassword = 31;
// Controller answers to a password request: a password is already set
// (reported as 704), a wrong password (706), and no password to clear
// (reported as 705).
constexpr unsigned int kPasswordExists = 703, kPasswordExistsReported = 704;
constexpr unsigned int kNoPasswordReported = 705;

// The result of a text that does not fit the caller's buffer.
struct OutputTooSmall {};

// Turns the stream's overflow flag into an exception, so a text cut short ends getSmartInfoById
// through its catch block instead of being returned as complete.
void putText(VStream& stream, const std::string& text) {
  stream.PutBytes(text.data(), text.size());
  if ((stream.state & VStream::overflow) != 0) throw OutputTooSmall();
}

}  // namespace

// Shared body of set and clear. The attachment and password checks come before the write handle is
// requested, so a rejected argument sends nothing to the controller. An empty password passes
// these checks.
Ret QelHardDrive::ataPassword(const char* traceName, const char* password, bool set) {
  return qelRunOperation(traceName, [&](Ret& ret) {
    QelPhysicalDeviceAttach* attach = attachment();
    if (attach == nullptr) {
      QEL_BAD_PARAMETER(ret, "Hard drive object had no attachment", 0);
      return;
    }
    if (password == nullptr) {
      QEL_BAD_PARAMETER(ret, "password==NULL", 0);
      return;
    }
    // Only the length is named; the text stays out of the log.
    const size_t length = strnlen(password, kLongestPassword + 1);
    // The count stops at 32, so 31 characters pass, while a password of 40 is refused and logged
    // with length 32.
    if (length > kLongestPassword) {
      QEL_BAD_PARAMETER(ret, "The password is longer than 31 characters", static_cast<int>(length));
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      REZ_STORAGE_DEVICE_OP_PARAMS params{};
      params.operation = REZ_SDO_ATA_PASSWORD;
      params.ataPassword = password;
      // The direction travels in this flag, not in the operation code, which is the same for set
      // and clear.
      unsigned int flag = set ? 1 : 0;
      unsigned int status = RezStorageDevice2(handle, attach->rezDevice(), REZ_SDO_ATA_PASSWORD, &params, &flag);
      if (status == REZ_STS_SUCCESS) return;
      // The translation depends on the direction: 703 becomes 704 only when setting, and a
      // bad-parameter status becomes 705 only when clearing. Any other failure status is reported
      // unchanged.
      if (set && status == kPasswordExists) status = kPasswordExistsReported;
      if (!set && status == REZ_STS_BAD_PARAMETER) status = kNoPasswordReported;
      QEL_API_ERROR(ret, "RezStorageDevice2(x,x,x,x,x)", status);
    });
  });
}

Ret QelHardDrive::setATASecurePassword(const char* password) {
  return ataPassword("QelHardDrive::setATASecurePassword()", password, true);
}

Ret QelHardDrive::clearATASecurePassword(const char* password) {
  return ataPassword("QelHardDrive::clearATASecurePassword()", password, false);
}

// A result of 0 is ambiguous: it is also returned when the drive has no attachment or the
// attachment has no SMART data. The local Ret serves only the error macro and is then dropped.
int32_t QelHardDrive::getPfaWarn() {
  QelPhysicalDeviceAttach* attach = attachment();
  if (attach == nullptr) {
    Ret ret;
    QEL_BAD_PARAMETER(ret, "HardDrive had no REZ attachment", 0);
    return 0;
  }
  const REZ_SMART_DATA* smart = attach->getSmartInfo();
  return smart != nullptr ? static_cast<int32_t>(smart->deviceStatus) : 0;
}

// On entry size is the buffer's capacity; on a normal finish it becomes the text length without
// the terminator. If the attribute is not found and nothing was written, the buffer holds an empty
// string and size is 0.
Ret QelHardDrive::getSmartInfoById(char* id, char* buffer, unsigned long& size) {
  Ret ret(RETURN_SUCCESS);
  if (size == 0) {
    QEL_BAD_PARAMETER(ret, "Buffer must be greater than zero in size", 0);
    return ret;
  }
  try {
    // The parser writes into the text it reads: it works on a copy.
    const unsigned long cachedLength = qelAdapter != nullptr ? qelAdapter->smartStatXmlLen : 0;
    // The extra zeroed byte keeps the copy terminated. Without an adapter or cached text the
    // length passed to the parser is 0.
    std::unique_ptr<char[]> scratch(new char[cachedLength + 1]());
    if (qelAdapter == nullptr || qelAdapter->getCachedSmartStatXml(scratch.get()) == nullptr) scratch[0] = '\0';
    const unsigned long textLength = scratch[0] == '\0' ? 0 : cachedLength;

    char wanted[16];
    // Brings the requested ID into the form it is compared in, as the match below is an exact
    // string comparison: "5", "05" and "0x05" all become "0x05", and "c2" becomes "0xC2". A null
    // or non-hexadecimal ID becomes "0x00".
    snprintf(wanted, sizeof wanted, "0x%02X",
             static_cast<unsigned int>(strtol(id != nullptr ? id : "", nullptr, 16)));
    const long myChannel = static_cast<long>(getAddr2().channelID);
    const long myId = static_cast<long>(getAddr2().deviceID);

    VStream stream(buffer, size);
    char* element = nullptr;
    XMLWriter writer(&element);
    SimpleXmlParser parser(scratch.get(), textLength);
    long channel = 0, device = 0;
    bool found = false, done = false;
    // Stays the answer until the matching attribute's rawValue has been written.
    ret.setReturn(RETURN_NOT_FOUND);
    while (!done && parser.parseNext()) {
      const char* name = parser.elementName != nullptr ? parser.elementName : "";
      const bool ends = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) != 0;
      const bool attribute = (parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE) != 0;
      if (strcmp(name, "SmartStats") == 0) {
        if (ends) break;
        continue;
      }
      if (strcmp(name, "PhysicalDriveSmartStats") == 0) {
        // Once this drive's own element closes, the search ends without reading the drives after
        // it.
        if (ends && channel == myChannel && device == myId) break;
        if (!attribute) continue;
        if (strcmp(parser.attrName, "channel") == 0) channel = parser.getLONG();
        if (strcmp(parser.attrName, "id") == 0) device = parser.getLONG();
        continue;
      }
      // channel and device keep the values last read from a drive element, which ties each nested
      // Attribute to its drive.
      if (!attribute || channel != myChannel || device != myId || strcmp(name, "Attribute") != 0) continue;
      const char* attr = parser.attrName;
      const char* value = parser.attrValue != nullptr ? parser.attrValue : "";
      if (strcmp(attr, "id") == 0 && strcmp(value, wanted) == 0) {
        // No null check is needed: a match requires cached text, which is copied only when
        // qelAdapter is set.
        putText(stream, qelAdapter->smartStatsStartTag("SmartStats"));
        writer.writeRawString("<PhysicalDriveSmartStats");
        writer.writeInt("channel", static_cast<int>(myChannel));
        writer.writeInt("id", static_cast<int>(myId));
        writer.writeBool("nonSpinning", nonSpinning);
        writer.writeRawString(" >\n");
        writer.writeRawString("<Attribute");
        writer.writeString("id", value);
        found = true;
        continue;
      }
      // Attributes read before the matching id are dropped, so the cached text must give id first.
      if (!found) continue;
      if (strcmp(attr, "name") == 0) {
        writer.writeString("name", value);
      } else if (strcmp(attr, "normalizedCurrent") == 0 || strcmp(attr, "normalizedWorst") == 0 ||
                 strcmp(attr, "threshold") == 0) {
        writer.writeLong(attr, parser.getLONG());
      } else if (strcmp(attr, "rawValue") == 0) {
        writer.writeDouble("rawValue", parser.getDOUBLE());
        writer.writeRawString(" />\n");
        writer.writeRawString("</PhysicalDriveSmartStats>\n");
        // The writer collects the drive element separately; it enters the stream only now, between
        // the opening tag already written and the closing one.
        putText(stream, element != nullptr ? element : "");
        putText(stream, "</SmartStats>\n");
        ret.setReturn(RETURN_SUCCESS);
        done = true;
      }
    }
    // The terminator needs one byte too: with a size of 100, a text of 99 bytes fits and one of
    // 100 is refused.
    if ((stream.state & VStream::overflow) != 0 || stream.length >= size) throw OutputTooSmall();
    buffer[stream.length] = '\0';
    size = stream.length;
  } catch (...) {
    // Replaces the preset RETURN_NOT_FOUND before the exception is recorded. On this path size
    // keeps the caller's value, and the buffer may hold partial text.
    ret = Ret(RETURN_SUCCESS);
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
