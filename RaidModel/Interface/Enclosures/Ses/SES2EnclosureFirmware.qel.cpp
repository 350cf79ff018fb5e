// Enclosure firmware download through the download-microcode diagnostic pages:
// the image goes to the enclosure in packets (sendDownloadMicrocodeControlPage)
// and the download status page is watched until the enclosure has stored it.
// Progress lines go to the standard error stream; the image bytes themselves
// go only to the trace log, as a hexadecimal dump.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Interface/Tree/FileCloser.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESEnclosureModels.h"
#include "RaidModel/Interface/Enclosures/Ses/TfiReader.h"

// Picks a flash path from the device's model text and drives it from file to final status. The raw
// path loads a whole file and sends it as one image; the TFI path checks the package against the
// device, then flashes up to three images from it one after another. Both require a status of 0
// first and then meet in sendImagePackets, which runs between a quiesce and its release, reads the
// status after every packet and ends in waitForDownloadEnd. Errors travel upward as Ret values,
// and the first one stops the remaining work.
STOR_NAMESPACE_BEGIN

namespace {

// Sent as the mode in every control page. Each page also carries a buffer offset and the full
// image length, so packets must go out in ascending order.
const unsigned char kModeDownloadSaveActivate = 7;
const unsigned char kRawImageBuffer = 2;
const unsigned long kRawPacketSize = 512;
const unsigned long kTfiPacketSize = 256;
// The answer of getImageIndex that flashTfiJBOD treats as "no image of this type". It has to be
// tested before the index is narrowed to int and used.
const unsigned long kNoImage = 0x7fffffff;
// API return code set beside RETURN_PARAM_CHECK when the reader yields no image data, so that a
// caller can tell this from a version, vendor or device mismatch, which leaves the code at 0.
const int kTfiUnreadable = 28;

bool failed(const Ret& ret) { return ret.getReturn() != RETURN_SUCCESS; }

// Codes outside both this range and the complete set, such as 0x01 or 0xff, are judged differently
// by the two callers: checkDownloadStatus lets them pass between packets, while waitForDownloadEnd
// returns them as a download error, except for 0x02.
bool isDownloadError(unsigned char status) { return status >= 0x80 && status <= 0x84; }
bool isDownloadComplete(unsigned char status) { return status == 0x00 || (status >= 0x10 && status <= 0x12); }

// -10 with the enclosure's status as the only other field.
Ret downloadError(unsigned char status) {
  Ret ret(RETURN_MORE_INFO);
  ret.setUnsignedReturn(status);
  return ret;
}

Ret paramCheck(int apiCode = 0) {
  Ret ret(RETURN_PARAM_CHECK);
  ret.setAPIReturn(apiCode);
  return ret;
}

void traceHexDump(EnumStorLibType type, const unsigned char* bytes, unsigned long length) {
  // Room for 16 bytes at three characters each plus the terminator, 49 in all. A 20-byte packet
  // gives two lines, at 000000 with 16 bytes and at 000010 with 4.
  char line[16 * 3 + 1];
  for (unsigned long at = 0; at < length; at += 16) {
    size_t used = 0;
    for (unsigned long i = at; i < length && i < at + 16; ++i)
      used += static_cast<size_t>(std::snprintf(line + used, sizeof(line) - used, "%02x ", bytes[i]));
    line[used] = '\0';
    StorTracePrintf(type, STOR_DEBUG_TRACE, "%06lx: %s", at, line);
  }
}

}  // namespace

Ret SES2EnclosureDevice::readSESFirmwareFile(const char*, Buffer&) { return Ret(RETURN_NOT_SUPPORTED); }
Ret SES2EnclosureDevice::upgradeSASExpanderFirmware(const char*, unsigned long, unsigned char, unsigned char) {
  return Ret(RETURN_NOT_SUPPORTED);
}
Ret SES2EnclosureDevice::upgradeSASExpanderCPLDImage(const char*, unsigned long) { return Ret(RETURN_NOT_SUPPORTED); }
Ret SES2EnclosureDevice::upgradeSES2EnclosureFirmware(const char*, EnumSES2EnclosureUpgradeType, unsigned long,
                                                      unsigned char) {
  return Ret(RETURN_NOT_SUPPORTED);
}
// Does nothing but report success, so with this body runQuiesced goes straight on to the download.
// A failure here would keep the first packet from being sent.
Ret SES2EnclosureDevice::quiesceForDownload(bool) { return Ret(RETURN_SUCCESS); }
Ret SES2EnclosureDevice::sendDownloadMicrocodeControlPage(unsigned char, unsigned char, unsigned char, unsigned long,
                                                          unsigned long, Buffer&) {
  return Ret(RETURN_NOT_SUPPORTED);
}
// While this body answers, getDownloadMicrocodeStatus fails on its first read, and the flash paths
// stop there before any packet is sent.
Ret SES2EnclosureDevice::getDownloadMicrocodeStatusPage(Buffer&) { return Ret(RETURN_NOT_SUPPORTED); }

// Finds the status bytes of one subenclosure in a freshly read status page. Both outputs start at
// 0xff and keep that value on every failing return, so a caller must check the Ret before using
// them.
Ret SES2EnclosureDevice::getDownloadMicrocodeStatus(int subEnclosureID, unsigned char& status,
                                                    unsigned char& additionalStatus) {
  status = 0xff;
  additionalStatus = 0xff;
  Buffer page;
  Ret ret = getDownloadMicrocodeStatusPage(page);
  if (failed(ret)) return ret;
  if (page.getByte(0) != SES_PAGE_DOWNLOAD_MICROCODE) return Ret(RETURN_PARAM_CHECK);
  // Byte 1 counts the secondary subenclosures, so there is one descriptor more than its value,
  // hence the <= in the loop.
  const unsigned long secondary = page.getByte(1);
  for (unsigned long i = 0; i <= secondary; ++i) {
    // Descriptors are 16 bytes long and follow an 8-byte header: number 0 starts at byte 8, number
    // 1 at byte 24. One that doesn't fit completely in the page ends the search.
    const unsigned long at = 8 + 16 * i;
    if (at + 16 > page.Size()) break;
    // With a single descriptor its identifier isn't compared, so that descriptor answers for
    // whatever subEnclosureID was asked.
    if (secondary != 0 && page.getByte(at + 1) != static_cast<unsigned long>(subEnclosureID)) continue;
    status = page.getByte(at + 2);
    additionalStatus = page.getByte(at + 3);
    std::fprintf(stderr, "Download microcode status %02x, additional status %02x\n", status, additionalStatus);
    return Ret(RETURN_SUCCESS);
  }
  return Ret(RETURN_PARAM_CHECK);
}

Ret SES2EnclosureDevice::upgradeFirmware(const char* path, bool flag) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::upgradeFirmware(const char *, bool)");
  // Only the first 6 characters count here, and the first 11 below, so model names that differ
  // later share a path. The raw model is tested first and wins if both would match.
  if (std::strncmp(model, sesmodels::kRawImageModel, 6) == 0) return flashRawImage(path, flag);
  if (std::strncmp(model, sesmodels::kTfiModel, 11) == 0) return flashTfiJBOD(path, flag);
  std::fprintf(stderr, "SES2EnclosureDevice::upgradeFirmware, not supported '%s'\n", model);
  return Ret(RETURN_NOT_SUPPORTED);
}

// After each page: a failing read stops the download, and so does an error
// status of the enclosure.
Ret SES2EnclosureDevice::checkDownloadStatus(bool) {
  unsigned char status = 0;
  unsigned char additional = 0;
  Ret ret = getDownloadMicrocodeStatus(0, status, additional);
  if (failed(ret)) return ret;
  // The enclosure's own code is handed back through downloadError, so the caller sees for example
  // 0x82 and not just a general failure.
  if (isDownloadError(status)) return downloadError(status);
  return Ret(RETURN_SUCCESS);
}

// Waits while the enclosure reports 0x02 (storing the image), pausing between
// reads, for at most kDownloadWaitLimitMs.
Ret SES2EnclosureDevice::waitForDownloadEnd(bool reportFailure) {
  // A monotonic clock keeps changes of the system time from shortening or stretching the wait.
  const uint64_t start = clockMonotonicMs();
  for (;;) {
    unsigned char status = 0;
    unsigned char additional = 0;
    Ret ret = getDownloadMicrocodeStatus(0, status, additional);
    if (failed(ret)) return ret;
    if (status == 0x02) {
      // The limit is tested only after a read that gave 0x02, so at least one status is always
      // read, and an image finished just at the limit still counts as a success.
      if (clockMonotonicMs() - start >= kDownloadWaitLimitMs) return Ret(RETURN_TIMEOUT);
      clockSleepMs(kDownloadPollPauseMs);
      continue;
    }
    if (isDownloadComplete(status)) return Ret(RETURN_SUCCESS);
    if (reportFailure) std::fprintf(stderr, "Download failed: status = %d\n", status);
    return downloadError(status);
  }
}

// Cuts the image into packets of packetSize and sends each with its offset. The data must stay
// valid until the method returns, and the caller is expected to have quiesced the enclosure.
// rawImage changes only the messages and the trace dump, not what is sent.
Ret SES2EnclosureDevice::sendImagePackets(const unsigned char* data, unsigned long length, unsigned long packetSize,
                                          unsigned char bufferID, bool rawImage) {
  const unsigned long packets = length / packetSize;
  const unsigned long runt = length % packetSize;
  for (unsigned long k = 0; k <= packets; ++k) {
    // The loop runs one step past the full packets to send the remainder. 1300 bytes at 512 give
    // packets 2 and runt 276, sent at offsets 0, 512 and 1024; 1024 bytes leave a runt of 0, and
    // the loop ends without a third page.
    const unsigned long size = k < packets ? packetSize : runt;
    if (size == 0) break;
    const unsigned char* bytes = data + packetSize * k;
    if (rawImage) {
      if (k < packets) {
        std::fprintf(stderr, "Packet %d data (%d bytes):\n", static_cast<int>(k), static_cast<int>(size));
      } else {
        std::fprintf(stderr, "Runt packet data (%d bytes):\n", static_cast<int>(size));
      }
      traceHexDump(getStorLibType(), bytes, size);
      std::fprintf(stderr, "\n\n");
      if (k < packets) {
        std::fprintf(stderr, "Sending download microcode control page\n");
      } else {
        std::fprintf(stderr, "Sending download microcode control page, runt size = %d\n", static_cast<int>(size));
      }
    } else if (k < packets) {
      std::fprintf(stderr, "Sending packet %d[of %d] data, dataPtr %x  (%d bytes) offset %d, imageSize %d \n",
                   static_cast<int>(k), static_cast<int>(packets),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(bytes)), static_cast<int>(size),
                   static_cast<int>(packetSize * k), static_cast<int>(length));
    }
    Buffer packet(size, bytes);
    Ret sent = sendDownloadMicrocodeControlPage(0, kModeDownloadSaveActivate, bufferID, packetSize * k, length, packet);
    if (failed(sent)) return sent;
    // Reading the status before the next packet stops the transfer at the first one the enclosure
    // rejects.
    Ret status = checkDownloadStatus(false);
    if (failed(status)) return status;
  }
  if (rawImage) std::fprintf(stderr, "Download finished\n");
  // Sending the last packet isn't the end: the enclosure may still be storing, so the result of
  // the whole transfer comes from this wait.
  return waitForDownloadEnd(!rawImage);
}

namespace {

// Runs body between quiesceForDownload(true) and (false); the un-quiesce
// runs on every path once the quiesce succeeded, and the first failure is
// the result.
template <typename Body>
Ret runQuiesced(SES2EnclosureDevice* enclosure, Body body) {
  // If the quiesce fails, body never runs and no release is sent.
  Ret quiesced = enclosure->quiesceForDownload(true);
  if (failed(quiesced)) return quiesced;
  Ret result = body();
  Ret released = enclosure->quiesceForDownload(false);
  // Tested only after the release has been sent. An error of the download takes precedence over
  // one of the release.
  if (failed(result)) return result;
  return released;
}

}  // namespace

Ret SES2EnclosureDevice::flashRawImage(const char* path, bool) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::flashRawImage(const char *, bool)");
  std::fprintf(stderr, "SES2EnclosureDevice::flashRawImage, %s\n", path != nullptr ? path : "");
  if (path == nullptr) return Ret(RETURN_PARAM_CHECK);
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return Ret(RETURN_PARAM_CHECK);
  std::vector<unsigned char> image(kRawImageLimit);
  const size_t n = std::fread(image.data(), 1, image.size(), file.get());
  // End of file is seen only if fread comes up short, so the file must be smaller than
  // kRawImageLimit. This refuses a larger file instead of flashing its first part.
  if (std::ferror(file.get()) || !std::feof(file.get())) return Ret(RETURN_PARAM_CHECK);
  image.resize(n);
  std::fprintf(stderr, "Bytes read from file = %d\n", static_cast<int>(n));

  unsigned char status = 0;
  unsigned char additional = 0;
  Ret ret = getDownloadMicrocodeStatus(0, status, additional);
  if (failed(ret)) return ret;
  // Anything but 0 means the enclosure isn't idle. The test comes before the quiesce, so nothing
  // has to be undone here.
  if (status != 0) return Ret(RETURN_BUSY);
  return runQuiesced(this, [&]() {
    // The lambda captures by reference, which holds because runQuiesced calls it before returning,
    // while image is still alive.
    return sendImagePackets(image.data(), image.size(), kRawPacketSize, kRawImageBuffer, true);
  });
}

// Each image gets its own quiesce and release, so the enclosure is released between two images of
// a package.
Ret SES2EnclosureDevice::flashTfiImage(const unsigned char* data, unsigned long length, unsigned char bufferID) {
  return runQuiesced(this, [&]() { return sendImagePackets(data, length, kTfiPacketSize, bufferID, false); });
}

Ret SES2EnclosureDevice::flashTfiJBOD(const char* path, bool) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "SES2EnclosureDevice::flashTfiJBOD(const char *, bool)");
  std::fprintf(stderr, "SES2EnclosureDevice::flashTfiJBOD, %s\n", path != nullptr ? path : "");
  TfiReader reader(path);
  if (reader.getImage() == nullptr) return paramCheck(kTfiUnreadable);
  // Compares the first 8 characters as text, so versions must be of equal width to sort properly:
  // a level of 01020000 is refused when the package asks for 01030000.
  if (std::strncmp(firmwareLevel, reader.getMinDeviceVersionToUpgradeFrom(), 8) < 0) return paramCheck();
  if (std::strncmp(reader.getVendorID(), vendor, 4) != 0) return paramCheck();
  if (std::strncmp(reader.getDeviceID(), model, 4) != 0) return paramCheck();

  // Pairs each image type with the buffer it is written to. The array order is the flashing order:
  // 0x1012 into buffer 3 first, 0x1010 into buffer 1 last.
  const struct {
    unsigned long type;
    unsigned char buffer;
  } images[] = {{0x1012, 3}, {0x1011, 2}, {0x1010, 1}};
  const unsigned int total = 3;
  unsigned int skipped = 0;
  const bool downloads =
      std::strncmp(model, sesmodels::kTfiModel, 11) == 0 || std::strncmp(model, sesmodels::kTfiModelUpper, 11) == 0;
  if (downloads) {
    if (reader.getImageCount() < total) return Ret(RETURN_MORE_INFO);
    for (unsigned int p = 0; p < total; ++p) {
      const unsigned long index = reader.getImageIndex(images[p].type);
      if (index == kNoImage) return Ret(RETURN_MORE_INFO);
      const int i = static_cast<int>(index);
      const uint32_t rule = reader.getImageRule(i);
      if (rule == 0x7fffffff) continue;
      // With bit 0 of the rule set, an image whose version is lower than the running one in the
      // first 4 characters is passed over, for example 0105 against 0107. With the bit clear the
      // versions aren't compared.
      if ((rule & 1) != 0 && std::strncmp(reader.getDeviceVersion(), firmwareLevel, 4) < 0) {
        std::fprintf(stderr,
                     "Image rules and device versions for image %d is not compatiable with current Firmware level \n",
                     static_cast<int>(p));
        ++skipped;
        continue;
      }
      unsigned char status = 0;
      unsigned char additional = 0;
      Ret ret = getDownloadMicrocodeStatus(0, status, additional);
      if (failed(ret)) {
        std::fprintf(stderr, "Bad status command return: %d\n", ret.getReturn());
        return ret;
      }
      // Read again for every image, since the one before has just changed the enclosure's state.
      if (status != 0) return Ret(RETURN_BUSY);
      const unsigned char* data = reader.getImage(i);
      if (data == nullptr) return paramCheck(kTfiUnreadable);
      ret = flashTfiImage(data, reader.getImageLength(i), images[p].buffer);
      if (failed(ret)) return ret;
    }
  }
  // Only when all three images were passed over by the version rule does this become an error; one
  // or two skipped images still end in RETURN_SUCCESS.
  if (skipped == total) {
    std::fprintf(stderr, "Image rules and device versions not compatiable with current Firmware level, Aborting \n");
    return Ret(RETURN_PARAM_CHECK);
  }
  if (skipped > 0) {
    std::fprintf(stderr, "Downloaded %u of %u images\n", total - skipped, total);
  } else {
    std::fprintf(stderr, "Download of all images successful\n");
  }
  return Ret(RETURN_SUCCESS);
}

STOR_NAMESPACE_END
