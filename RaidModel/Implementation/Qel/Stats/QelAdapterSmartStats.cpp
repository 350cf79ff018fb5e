// SMART statistics of the controller's serial ATA drives as XML: each awake
// drive's attribute table (SMART READ DATA through the drive's SCSI
// pass-through), named and decoded in the dialect of the drive's maker, and
// for three SSD families a projection of the drive's remaining life. The
// last complete text is kept in the controller object.

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidLib/Util/TextStream/VStreamException.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartAttributeTable.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kInterfaceSata = 1;
constexpr unsigned char kSmartReadData = 0xD0, kSmartCommand = 0xB0;

bool isSleeping(const HardDrive& d) { return d.pmState == 2 || d.pmState == 3; }

constexpr unsigned long long kLow8 = 0xFF, kLow16 = 0xFFFF, kLow32 = 0xFFFFFFFF, kAll48 = 0xFFFFFFFFFFFF;

// The bits an attribute's raw value keeps: (raw >> shift) & mask.
struct RawBits {
  unsigned char id;
  unsigned long long mask;
  unsigned int shift;
};

// The first rule with a matching id decides, and an id without a rule is masked with otherwise. A
// generic raw value of 0x0123456789AB becomes 0x456789AB under id 0x09 and 0x89AB under id 0xC2.
template <size_t N>
void keepBits(unsigned long long& raw, unsigned char id, const RawBits (&rules)[N], unsigned long long otherwise) {
  for (const RawBits& r : rules) {
    if (r.id != id) continue;
    raw = (raw >> r.shift) & r.mask;
    return;
  }
  raw &= otherwise;
}

}  // namespace

// Only ids narrower than the full 48 bits need a rule here.
void QelAdapter::getGenericSmartRawValue(unsigned long long& raw, unsigned char id) {
  static const RawBits rules[] = {{0x09, kLow32, 0}, {0xE9, kLow32, 0}, {0xAF, kLow16, 0},
                                  {0xBE, kLow16, 0}, {0xC2, kLow16, 0}, {0xE7, kLow16, 0}};
  keepBits(raw, id, rules, kAll48);
}

// The fallback is 32 bits, so the ids with 48-bit values have to be listed as well; without its
// rule, 0xF1 would be cut off above 4294967295.
void QelAdapter::getToshibaSSDRawValue(unsigned long long& raw, unsigned char id) {
  static const RawBits rules[] = {{0x01, kLow16, 0}, {0xA9, kLow16, 0}, {0xAD, kLow16, 0}, {0xAE, kLow16, 0},
                                  {0xC2, kLow16, 0}, {0xA7, kLow8, 0},  {0xA8, kAll48, 0}, {0xF1, kAll48, 0},
                                  {0xF2, kAll48, 0}, {0xF3, kAll48, 0}};
  keepBits(raw, id, rules, kLow32);
}

void QelAdapter::getSandForceSSDRawValue(unsigned long long& raw, unsigned char id) {
  // 0x01 and 0x0D keep bits 32-55 (raw bytes 4 and 5); 0xE6 is always 0.
  static const RawBits rules[] = {{0x01, 0xFFFFFF, 32}, {0x0D, 0xFFFFFF, 32}, {0xBB, kLow16, 0}, {0xBD, kLow16, 0},
                                  {0xC2, kLow16, 0},    {0xEB, kLow16, 0},    {0xE6, 0, 0},      {0xE7, kLow8, 0}};
  // With the shift of 32, a raw value of 0x000500001234 under id 0x01 gives 5.
  keepBits(raw, id, rules, kLow32);
}

void QelAdapter::getSamsungSSDRawValue(unsigned long long& raw, unsigned char id) {
  // 0xCA keeps bits 3 and 4 only.
  static const RawBits rules[] = {{0x09, kLow32, 0}, {0x0C, kLow32, 0}, {0xB8, kLow32, 0}, {0xBB, kLow32, 0},
                                  {0xC3, kLow32, 0}, {0xC7, kLow32, 0}, {0xEB, kLow32, 0}, {0xB1, kLow16, 0},
                                  {0xB3, kLow16, 0}, {0xB4, kLow16, 0}, {0xB5, kLow16, 0}, {0xB6, kLow16, 0},
                                  {0xB7, kLow16, 0}, {0xBE, kLow8, 0},  {0xCA, 0x18, 0}};
  // Under id 0xCA a raw value of 0x1F becomes 0x18.
  keepBits(raw, id, rules, kAll48);
}

// Gives the opening tag only, with the controller's identity and the current time; getSmartStats
// and getSASSmartStats append the matching end tag themselves.
std::string QelAdapter::smartStatsStartTag(const char* element) const {
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeRawString("<");
  writer.writeRawString(element);
  writer.writeULong("controllerID", getAddr2().getAdapterID());
  writer.writeULong("time", static_cast<unsigned long>(clockNow()));
  writer.writeString("deviceVendor", deviceVendor);
  writer.writeString("deviceName", deviceName);
  writer.writeString("serialNumber", serialNumber);
  writer.writeRawString(">\n");
  return text != nullptr ? text : "";
}

// Tells whether the text reached the buffer: true when the stream holds something afterwards or
// there was nothing to put. getSmartStats uses the answer to decide whether to renew its kept
// copy.
bool QelAdapter::putSmartText(char* buffer, unsigned long& size, const std::string& text, Ret& ret,
                              const char* overflowText) {
  VStream stream(buffer, size);
  putAll(stream, text, ret, overflowText);
  // Read before closeLogStream gets hold of the stream.
  const bool written = (stream.length != 0 || text.empty());
  closeLogStream(stream, &size);
  return written;
}

// Collects one element per serial ATA drive, puts the text into the buffer and, if that worked,
// keeps a copy for getCachedSmartStatXml.
Ret QelAdapter::getSmartStats(char* buffer, unsigned long& size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getSmartStats()");
  Ret ret(RETURN_SUCCESS);
  if (size == 0) {
    QEL_BAD_PARAMETER(ret, "Buffer must be greater than zero in size", 0);
    return ret;
  }
  try {
    std::string text = smartStatsStartTag("SmartStats");
    for (unsigned long i = 0; HardDrive* hd = getHardDrive(i); ++i) {
      if (static_cast<int>(hd->getInterfaceType()) != kInterfaceSata || !hd->isInstanceOf("QelHardDrive")) continue;
      QelHardDrive& drive = *static_cast<QelHardDrive*>(hd);
      const bool sleeping = isSleeping(drive);
      SCSICommand smartRead;
      // No command goes to a sleeping drive; it gets an empty element marked sleeping instead of
      // an attribute table.
      if (!sleeping) {
        smartRead.initRead(kSmartReadData, kSmartCommand, DIRECTION_DATA_IN);
        ret = drive.scsiPassThruCommand(smartRead);
        // A drive whose read fails gets no element, and its error stays in ret unless a later
        // drive's command replaces it.
        if (ret.getReturn() != RETURN_SUCCESS) continue;
      }
      char* element = nullptr;
      XMLWriter w(&element);
      w.writeRawString("<PhysicalDriveSmartStats");
      w.writeInt("channel", static_cast<int>(drive.getAddr2().channelID));
      w.writeInt("id", static_cast<int>(drive.getAddr2().deviceID));
      w.writeBool("nonSpinning", drive.nonSpinning);
      const SmartDialect dialect = smartDialectOf(drive);
      w.writeBool("isDescriptionAvailable", true);
      if (sleeping) {
        w.writeBool("sleeping", true);
        w.writeRawString(" />\n");
      } else {
        w.writeRawString(" >\n");
        writeSmartAttributeTable(*this, &drive, dialect, smartRead.readData.CPtr(), smartRead.readData.Size(), w);
        w.writeRawString("</PhysicalDriveSmartStats>\n");
      }
      if (element != nullptr) text += element;
    }
    text += "</SmartStats>\n";
    // When the text did not go into the buffer, the copy from the last complete call is kept.
    if (!putSmartText(buffer, size, text, ret, "getSmartStats()")) return ret;
    // Allocated before the old copy is deleted: if new throws, the old text and its length remain
    // a valid pair.
    std::unique_ptr<char[]> copy(new char[text.size()]);
    memcpy(copy.get(), text.data(), text.size());
    delete[] pSmartStatXml;
    pSmartStatXml = copy.release();
    // Pointer and length must change together, because the copy has no terminating zero and the
    // length alone marks its end.
    smartStatXmlLen = text.size();
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

// Returns null for a null buffer or when no text has been kept yet. The caller's buffer must hold
// at least smartStatXmlLen bytes, and the copied text is not zero-terminated.
void* QelAdapter::getCachedSmartStatXml(char* buffer) {
  if (buffer == nullptr || pSmartStatXml == nullptr) return nullptr;
  memcpy(buffer, pSmartStatXml, smartStatXmlLen);
  return buffer;
}

STOR_NAMESPACE_END
