#pragma once
// SES2EnclosureDevice: an enclosure that answers the SCSI enclosure services
// command set (peripheral device type 13) below a SAS channel. It keeps the
// diagnostic pages read from the enclosure, builds its SES elements from them
// as its children, maps the controller's hard drives to their slots, and
// builds the control and download pages that go back to the enclosure. The
// operations that reach the hardware are virtual; the controller family
// overrides them.

#include <string>
#include <vector>

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/QuinSesTypeDescriptorHeader.h"

STOR_NAMESPACE_BEGIN

class SESArrayDevice;
class SESArrayDeviceSAS;
class SESDevice;
class SESDeviceSAS;
class SESElement;

class SES2EnclosureDevice : public PhysicalDevice {
 public:
  static constexpr unsigned long kEnclosureKeySize = 17;  // 16 characters and the terminator
  // Raw image files are read up to this size, which they must stay below.
  static constexpr unsigned long kRawImageLimit = 1048576;
  // The wait for the enclosure to store a downloaded image: a pause between
  // status reads and a limit on the whole wait.
  static constexpr unsigned long kDownloadPollPauseMs = 200;
  static constexpr unsigned long kDownloadWaitLimitMs = 10 * 60 * 1000;

  SES2EnclosureDevice();
  SES2EnclosureDevice(Adapter* adapter, Channel* channel, unsigned long deviceID, char* vendor, char* model,
                      char* serialNumber, char* firmwareLevel, EnumPhysicalDeviceState state, char* fruNumber);
  SES2EnclosureDevice(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  SES2EnclosureDevice(const SES2EnclosureDevice& other);
  SES2EnclosureDevice& operator=(const SES2EnclosureDevice&) = delete;
  ~SES2EnclosureDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void addChild(RaidObject* child) override;
  void addChild(RaidObject* child, unsigned long position) override;
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;
  Ret upgradeFirmware(const char* path, bool flag) override;

  virtual Ret setAlarmState(EnumAlarmState state);
  virtual Ret blinkElement(bool on, SESElement& element);
  virtual Ret readSESFirmwareFile(const char* path, Buffer& image);
  virtual Ret upgradeSASExpanderFirmware(const char* path, unsigned long, unsigned char, unsigned char);
  virtual Ret upgradeSASExpanderCPLDImage(const char* path, unsigned long);
  virtual Ret upgradeSES2EnclosureFirmware(const char* path, EnumSES2EnclosureUpgradeType type, unsigned long,
                                           unsigned char);
  virtual Ret quiesceForDownload(bool quiesce);
  virtual Ret sendDownloadMicrocodeControlPage(unsigned char subEnclosureID, unsigned char mode,
                                               unsigned char bufferID, unsigned long bufferOffset,
                                               unsigned long imageLength, Buffer& data);
  virtual Ret getDownloadMicrocodeStatusPage(Buffer& page);
  virtual Ret getDownloadMicrocodeStatus(int subEnclosureID, unsigned char& status, unsigned char& additionalStatus);
  virtual Ret sendDiagnosticPage(EnumSESPageCodes code, unsigned char* page, unsigned long length);
  virtual void build(SimpleXmlParser& parser);

  // Kind lists.
  SESElement* getSESElement(unsigned long i) const;
  SESElement* getOtherSESElement(unsigned long i) const;
  SESDevice* getSESDevice(unsigned long i) const;
  SESArrayDevice* getSESArrayDevice(unsigned long i) const;
  SESDeviceSAS* getSESDeviceSAS(unsigned long i) const;
  SESArrayDeviceSAS* getSESArrayDeviceSAS(unsigned long i) const;

  // Copies of the stored pages; empty when none was stored.
  Buffer getConfigurationPage() const { return configurationPage; }
  Buffer getStatusPage() const { return statusPage; }
  Buffer getStatusPage2() const { return statusPage2; }
  Buffer getElementDescriptorPage() const { return elementDescriptorPage; }
  Buffer getPage0E() const { return page0E; }
  Buffer* getSESImageBuffer() { return &sesImageBuffer; }
  bool isSESDataValid() const { return sesDataValid; }
  const char* getEnclosureLogicalID() const { return enclosureLogicalID; }
  const char* getEnclosureKey() const { return enclosureKey; }
  unsigned int getEnclosureID() const { return enclosureId; }

  // Status queries over the element children.
  unsigned short getPowerSupplyCount() const;
  unsigned short getFanCount() const;
  unsigned short getTempSensorCount() const;
  EnumSESStatusCodes getPowerSupplyStatus(unsigned short n) const;
  EnumSESStatusCodes getFanStatus(unsigned short n) const;
  EnumSESStatusCodes getTempSensorStatus(unsigned short n) const;
  // 0 when there is no such fan.
  unsigned int getFanSpeed(unsigned short n) const;
  int getCelciusTemperature(unsigned int n) const;
  unsigned int getSpeakerStatus() const;
  bool isTempOutOfRange() const;

  // Page setters, in the order the pages are read, then initSESData.
  void setSupportedDiagnosticPages(Buffer page);
  void setConfigurationPage(Buffer page);
  void setStatusPage(Buffer page);
  void setStatusPage2(Buffer page);
  void setElementDescriptorPage(Buffer page);
  void setDeviceElementStatusPage(Buffer page);
  void setDeviceDownloadMicrocodeStatus(Buffer page);
  bool supportsDiagnosticPage(int code) const;
  int getNumberOfElementTypesSupported() const { return static_cast<int>(typeDescriptorHeaders.size()); }
  std::vector<QUIN_SES_TYPE_DESCRIPTOR_HEADER> getTypeDescriptorHeaders() const { return typeDescriptorHeaders; }
  void initSESData();

  // Identity and slot mapping.
  void setEnclosureID(unsigned int id) { enclosureId = id; }
  bool isValidWWN(const char* text) const;
  void makeEnclosureKey();
  void determineSlotIDMethod();
  void setHardDriveLocationMap(unsigned int enclosureID);
  unsigned int getDeviceIndexForDrive(PhysicalDevice* drive);
  unsigned int getArrayDeviceIndexForDrive(PhysicalDevice* drive);

  // Control pages.
  Ret setElementControlBytes(SESElement* element, unsigned char b0, unsigned char b1, unsigned char b2,
                             unsigned char b3);
  Ret setControlBytes(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3);

  // Firmware download routines.
  Ret flashRawImage(const char* path, bool flag);
  Ret flashTfiJBOD(const char* path, bool flag);

  bool slotIDFromArrayDeviceBay;
  bool slotIDFromDeviceBay;
  bool slotIDFromArrayDeviceDescriptor;
  bool slotIDFromDeviceDescriptor;
  bool slotIDFromSlotAddress;
  bool slotIDMethodDetermined;
  unsigned int enclosureId;
  Buffer sesImageBuffer;
  std::vector<SESElement*> sesElements;
  std::vector<SESElement*> otherSESElements;
  std::vector<SESDevice*> sesDevices;
  std::vector<SESArrayDevice*> sesArrayDevices;
  std::vector<SESDeviceSAS*> sesDevicesSAS;
  std::vector<SESArrayDeviceSAS*> sesArrayDevicesSAS;
  std::vector<unsigned long> slotIDs;
  bool sesDataValid;
  bool supportedPagesValid;
  bool configurationPageValid;
  bool statusPageValid;
  bool statusPage2Valid;
  bool elementDescriptorPageValid;
  bool deviceElementStatusPageValid;
  bool page0EValid;
  Buffer configurationPage;
  Buffer statusPage;
  Buffer statusPage2;
  Buffer elementDescriptorPage;
  Buffer deviceElementStatusPage;
  Buffer page0E;
  char enclosureLogicalID[17];
  char enclosureKey[kEnclosureKeySize];
  std::vector<unsigned char> supportedDiagnosticPages;
  std::vector<QUIN_SES_TYPE_DESCRIPTOR_HEADER> typeDescriptorHeaders;
  unsigned long nextItemID;

 private:
  void initFields();
  void numberChild(RaidObject* child);
  // The n-th direct child element of a type, or null.
  const SESElement* nthElementOfType(unsigned int type, unsigned int n) const;
  unsigned short countElementsOfType(unsigned int type) const;
  void buildElements();
  // Builds the control page with one element's four bytes and sends it.
  Ret sendControlElement(unsigned int type, unsigned long position, const unsigned char bytes[4],
                         bool writeBytes);
  // Runs after a successful quiesce; un-quiesces on every path.
  Ret sendImagePackets(const unsigned char* image, unsigned long length, unsigned long packetSize,
                       unsigned char bufferID, bool logPackets);
  Ret checkDownloadStatus(bool reportFailure);
  Ret waitForDownloadEnd(bool reportFailure);
  Ret flashTfiImage(const unsigned char* image, unsigned long length, unsigned char bufferID);
};

STOR_NAMESPACE_END
