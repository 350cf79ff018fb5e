// Health statistics of the controller's SAS drives as XML: for each awake
// drive that is not dead, the values of the log pages it supports
// (informational exceptions, temperature, read and write error counters, the
// cache and factory vendor pages) and the length of its defect list, each
// read through the drive's SCSI pass-through.

#include <cstdio>
#include <string>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartLogPages.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kInterfaceSas = 4;
// Serves both as the start value and as the reading that is shown as "Not Available".
constexpr unsigned char kTemperatureUnknown = 255;
constexpr const char* kNotAvailable = "Not Available";

// One drive's commands: each result becomes the operation's result.
class SasDriveReader {
 public:
  // Keeps references only, so the drive and the Ret must outlive the reader. The Ret is the one
  // getSASSmartStats returns.
  SasDriveReader(QelHardDrive& drive, Ret& ret) : drive_(drive), ret_(ret) {}

  // Sends the command; true when it was carried and the drive answered GOOD.
  bool send(SCSICommand& command) {
    ret_ = drive_.scsiPassThruCommand(command);
    // A command can be carried successfully and still be refused by the drive, so the SCSI status
    // is tested as well. Callers parse readData only after true.
    return ret_.getReturn() == RETURN_SUCCESS && command.getScsiStatus() == 0;
  }
  bool logPage(unsigned char page, SCSICommand& command) {
    command.initLogSenseCommand(page);
    return send(command);
  }
  void notSupported(const char* page) {
    QelTracePrintf("SCSI %s Log Page is not supported by channelID: %d deviceID: %d", page,
                   static_cast<int>(drive_.getAddr2().channelID), static_cast<int>(drive_.getAddr2().deviceID));
  }

 private:
  QelHardDrive& drive_;
  Ret& ret_;
};

// Leaves the element open so that the caller can add its own attributes; the caller must then
// write the closing " />".
void attributeStart(XMLWriter& w, const char* name) {
  w.writeRawString("<Attribute");
  w.writeString("name", name);
}

void valueAttribute(XMLWriter& w, const char* name, bool known, unsigned long long value) {
  attributeStart(w, name);
  if (known) {
    w.writeU64("Value", value);
  } else {
    w.writeString("Value", kNotAvailable);
  }
  w.writeRawString(" />\n");
}

void writeHealth(SasDriveReader& reader, XMLWriter& w) {
  SCSICommand c;
  // The support flags are shared state that getSASSmartStats fills from the current drive's page
  // 0x00 before any of these writers runs.
  if (!logSensePageSupport().supportInfoExceptionLogPage) {
    reader.notSupported("Exception");
    return;
  }
  bool valid = false;
  unsigned char asc = 0, ascq = 0;
  if (reader.logPage(0x2F, c)) processSCSIInfoExceptionLogPage(c.readData.CPtr(), c.readData.Size(), valid, asc, ascq);
  attributeStart(w, "SMART Health Status");
  // A zero additional sense code carries no exception, so the two codes are written only when the
  // first is nonzero.
  if (valid && asc != 0) {
    w.writeInt("Additional Sense Code", asc);
    w.writeInt("Additional Sense Code Qualifier", ascq);
  } else {
    w.writeString("Status", "OK");
  }
  w.writeRawString(" />\n");
}

void writeTemperature(SasDriveReader& reader, XMLWriter& w) {
  if (!logSensePageSupport().supportTempLogPage) {
    reader.notSupported("Temperature");
    return;
  }
  SCSICommand c;
  bool valid = false;
  unsigned char current = kTemperatureUnknown, trip = kTemperatureUnknown;
  if (reader.logPage(0x0D, c)) processSCSITempLogPage(c.readData.CPtr(), c.readData.Size(), valid, current, trip);
  // Each temperature is judged by itself: a valid page with current 35 and trip 255 gives the
  // value 35 and then "Not Available".
  valueAttribute(w, "Current Drive Temperature in Celcius", valid && current != kTemperatureUnknown, current);
  valueAttribute(w, "Drive Trip Temperature in Celcius", valid && trip != kTemperatureUnknown, trip);
}

void writeDefectListLength(SasDriveReader& reader, XMLWriter& w) {
  unsigned char format = 0;
  unsigned int count = 0;
  SCSICommand c12;
  c12.initReadDefectData12();
  // The 12-byte command is tried first. The short-circuit keeps the parser away from a reply that
  // did not arrive, and either kind of failure leads to the 10-byte command below.
  bool known = reader.send(c12) && processReadDefectData12(c12.readData.CPtr(), c12.readData.Size(), format, count);
  if (!known) {
    SCSICommand c10;
    c10.initReadDefectData10();
    known = reader.send(c10) && processReadDefectData10(c10.readData.CPtr(), c10.readData.Size(), format, count);
  }
  attributeStart(w, "Length of Defect List");
  if (known) {
    w.writeInt("Value", static_cast<int>(count));
  } else {
    w.writeString("Value", "Not Available / Unknown");
  }
  w.writeRawString(" />\n");
}

// An unsupported page adds no attribute at all, while a supported page that cannot be read or
// parsed adds one with "Not Available".
void writeErrorCounter(SasDriveReader& reader, XMLWriter& w, bool supported, unsigned char page, const char* pageName,
                       const char* name) {
  if (!supported) {
    reader.notSupported(pageName);
    return;
  }
  SCSICommand c;
  bool valid = false;
  unsigned long long total = 0;
  if (reader.logPage(page, c))
    processSCSIReadWriteErrorCounterLogPage(c.readData.CPtr(), c.readData.Size(), valid, total);
  valueAttribute(w, name, valid, total);
}

void writeVendorPages(SasDriveReader& reader, XMLWriter& w) {
  static const char* const kCacheNames[kCacheInfoValues] = {
      "Blocks sent to initiator", "Blocks received from initiator", "Blocks read from cache and sent to initiator",
      "Number of read and write commands whose size <= segment size",
      "Number of read and write commands whose size > segment size"};
  static const char* const kFactoryNames[kFactoryInfoValues] = {"Number of hours powered up",
                                                                "Number of minutes until next internal SMART test"};
  // This one flag decides for both vendor pages: without it the factory page is not requested
  // either.
  if (!logSensePageSupport().supportSeagateCacheInfoLogPage) {
    reader.notSupported("Seagate Cache Info");
    return;
  }
  SCSICommand cache;
  bool valid = false;
  unsigned long long values[kCacheInfoValues] = {};
  size_t stored = 0;
  if (reader.logPage(0x37, cache)) {
    processSCSISeagateCacheInfoLogPage(cache.readData.CPtr(), cache.readData.Size(), valid, values, stored);
  }
  // The array is zeroed beforehand, so the index test is what tells a real 0 from a value the page
  // did not hold. With stored at 3, the first three names get numbers and the last two "Not
  // Available".
  for (size_t i = 0; i < kCacheInfoValues; ++i) valueAttribute(w, kCacheNames[i], valid && i < stored, values[i]);

  SCSICommand factory;
  // Unlike the cache page, a factory page that cannot be read leaves its attributes out
  // altogether.
  if (!reader.logPage(0x3E, factory)) return;
  bool factoryValid = false;
  unsigned long long factoryValues[kFactoryInfoValues] = {};
  size_t factoryStored = 0;
  processSCSISeagateFactoryInfoLogPage(factory.readData.CPtr(), factory.readData.Size(), factoryValid, factoryValues,
                                       factoryStored);
  for (size_t i = 0; i < kFactoryInfoValues; ++i) {
    valueAttribute(w, kFactoryNames[i], factoryValid && i < factoryStored, factoryValues[i]);
  }
}

}  // namespace

// Builds the whole text in memory, one element per accepted drive, and copies it to the buffer at
// the end. For each drive the order matters: the support flags are cleared, page 0x00 fills them
// again, and only then do the writers consult them. Since every command stores its result in ret,
// the returned value reflects the last command sent unless a later step reports an error.
Ret QelAdapter::getSASSmartStats(char* buffer, unsigned long& size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getSASSmartStats()");
  Ret ret(RETURN_SUCCESS);
  if (size == 0) {
    QEL_BAD_PARAMETER(ret, "Buffer must be greater than zero in size", 0);
    return ret;
  }
  try {
    std::string text = smartStatsStartTag("SASSmartStats");
    // A null drive ends the loop, so the indexes have to run without gaps.
    for (unsigned long i = 0; HardDrive* hd = getHardDrive(i); ++i) {
      // The class test is what makes the static_cast below valid.
      if (static_cast<int>(hd->getInterfaceType()) != kInterfaceSas || !hd->isInstanceOf("QelHardDrive")) continue;
      // Power states 2 and 3 are the ones that isSleeping() in QelAdapterSmartStats.cpp treats as
      // asleep.
      if (static_cast<int>(hd->getState()) == kDriveDead || hd->pmState == 2 || hd->pmState == 3) continue;
      QelHardDrive& drive = *static_cast<QelHardDrive*>(hd);
      // Without this, pages supported by the previous drive could be requested from this one.
      clearLogSensePageSupport();
      char* element = nullptr;
      XMLWriter w(&element);
      w.writeRawString("<PhysicalDriveSmartStats");
      w.writeInt("channel", static_cast<int>(drive.getAddr2().channelID));
      w.writeInt("id", static_cast<int>(drive.getAddr2().deviceID));
      w.writeRawString(" >\n");

      SasDriveReader reader(drive, ret);
      SCSICommand supported;
      // The element begun above is dropped here, because it joins the text only at the end of the
      // loop body. A drive that does not answer page 0x00 therefore does not appear in the output.
      if (!reader.logPage(0x00, supported)) continue;
      getSupportedLogSensePages(supported.readData.CPtr(), supported.readData.Size());
      writeHealth(reader, w);
      writeTemperature(reader, w);
      writeDefectListLength(reader, w);
      const LogSensePageSupport& support = logSensePageSupport();
      writeErrorCounter(reader, w, support.supportReadErrCountLogPage, 0x03, "Read Error Counter",
                        "Total Uncorrected Read Errors");
      writeErrorCounter(reader, w, support.supportWriteErrCountLogPage, 0x02, "Write Error Counter",
                        "Total Uncorrected Write Errors");
      writeVendorPages(reader, w);
      w.writeRawString("</PhysicalDriveSmartStats>\n");
      if (element == nullptr) {
        QelTracePrintf("getSASSmartStats():XmlData is null");
        continue;
      }
      // Only finished elements arrive here, so a skipped drive cannot leave an unclosed tag
      // behind.
      text += element;
    }
    text += "</SASSmartStats>\n";
    putSmartText(buffer, size, text, ret, "getSASSmartStats()");
  } catch (...) {
    // Reports an exception from the work above through ret instead of letting it pass to the
    // caller.
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

STOR_NAMESPACE_END
