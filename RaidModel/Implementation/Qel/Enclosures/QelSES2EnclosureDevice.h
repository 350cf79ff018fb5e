#pragma once
// QelSES2EnclosureDevice: an SES-2 enclosure that the controller reports both
// as a device of peripheral type 13 and as an enclosure-management processor
// with an index. It reads the enclosure's diagnostic pages through the
// controller's enclosure-management command when it is made and lets the
// base decode them; the control pages the base composes go back the same way.

#include <cstdint>
#include <string>

#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

struct REZ_ENCLOSURE_MGT;

STOR_NAMESPACE_BEGIN

class QelAdapter;

class QelSES2EnclosureDevice : public SES2EnclosureDevice {
 public:
  static constexpr unsigned long kPageBufferSize = 8192;
  // Answers of the Enclosure Busy page before a read gives up.
  static constexpr int kPageAttempts = 6;

  // Reads the pages at once (build()).
  QelSES2EnclosureDevice(QelAdapter* adapter, Channel* channel, unsigned long deviceId, unsigned long enclosureIndex);
  // A copy for a replicated tree: the source's pages and elements.
  QelSES2EnclosureDevice(QelAdapter* adapter, Channel* channel, const QelSES2EnclosureDevice& source);
  ~QelSES2EnclosureDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  Ret scsiPassThruCommand(SCSICommand& command) override;
  // Switches the identify request of the first Enclosure element child.
  Ret identifyDevice(bool on) override;
  Ret setAlarmState(EnumAlarmState state) override;
  Ret sendDownloadMicrocodeControlPage(unsigned char subEnclosureID, unsigned char mode, unsigned char bufferID,
                                       unsigned long bufferOffset, unsigned long imageLength, Buffer& data) override;
  Ret getDownloadMicrocodeStatusPage(Buffer& page) override;
  // Writes one control page to the enclosure on a read-write handle.
  Ret sendDiagnosticPage(EnumSESPageCodes code, unsigned char* page, unsigned long length) override;

  // Expander firmware, manufacturing and CPLD images from a file
  // (QelSES2EnclosureFirmware.cpp).
  Ret readSESFirmwareFile(const char* path, Buffer& image) override;
  Ret upgradeSASExpanderFirmware(const char* path, unsigned long packetSize, unsigned char mode,
                                 unsigned char bufferId) override;
  Ret upgradeSASExpanderCPLDImage(const char* path, unsigned long packetSize) override;
  Ret upgradeSES2EnclosureFirmware(const char* path, EnumSES2EnclosureUpgradeType type, unsigned long packetSize,
                                   unsigned char mode) override;

  // Reads the supported pages and hands each to the base, then decodes them.
  void build();
  using SES2EnclosureDevice::build;
  // One page read into buffer (length bytes), repeated while the enclosure
  // answers busy; true when the buffer holds the page asked for.
  bool GetSesPage(REZ_ENCLOSURE_MGT* request, unsigned char page, unsigned long length, unsigned char* buffer);

  const std::string& productIdentification() const { return productId; }

  uint64_t enclosureIndex;
  QelAdapter* qelAdapter;  // not owned

 private:
  std::string productId;
};

STOR_NAMESPACE_END
