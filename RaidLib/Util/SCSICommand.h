#pragma once
// A SCSI pass-through record: the command descriptor block with its data and
// sense buffers. The builders fix the command bytes, the buffer sizes and the
// direction; the controller family sends the record and stores the status
// back into it.

#include <initializer_list>

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/EnumDirection.h"

STOR_NAMESPACE_BEGIN

class SCSICommand {
 public:
  SCSICommand();
  SCSICommand(const Buffer& cdb, EnumDirection direction);
  SCSICommand(const SCSICommand& other);
  SCSICommand& operator=(const SCSICommand& other) = default;
  ~SCSICommand() = default;

  EnumDirection getDirection() const { return direction; }
  unsigned int getScsiStatus() const { return scsiStatus; }
  unsigned int getSrbStatus() const { return srbStatus; }
  Buffer* getSenseData() { return &senseData; }

  void setReadData(const Buffer& b) { readData = b; }
  void setWriteData(const Buffer& b) { writeData = b; }
  void setSenseData(const Buffer& b) { senseData = b; }

  // The size of the buffer the direction transfers (the larger one for both).
  unsigned long getMaxTransferLength() const;

  void initTestUnitReady();
  void reportLuns12(unsigned char select);
  void initReadCapacity10();
  void initReadCapacity16();
  void initReadDefectData10();
  void initReadDefectData12();
  void initLogSenseCommand(unsigned char page);
  void initInquiry(unsigned char page);
  void initInquiry(unsigned char page, unsigned long length, bool evpd);
  void initModeSense(unsigned char page);
  void initModeSelect(unsigned char length, const unsigned char* data);
  void initRead(unsigned long lba, unsigned long blocks, bool fua);
  void initWrite(unsigned long lba, unsigned long blocks, const unsigned char* data, bool fua);
  void initWriteBuffer(unsigned char mode, unsigned long length);
  void initSESDownloadMicrocode(unsigned long length, unsigned char mode);
  void initReadSES(unsigned char page, unsigned long length);
  void initAtaPassthrough12IdentifyDevice();
  void initATAReadLogExt();
  // An ATA PASS-THROUGH(12) carrying a SMART command (features D0h and
  // command B0h read the SMART data).
  void initRead(unsigned char features, unsigned char command, EnumDirection direction);
  void initAtaPassthrough12DownloadMicrocode(unsigned char subcommand, unsigned long blocks);

  EnumDirection direction;
  Buffer cdb;
  Buffer readData;
  Buffer writeData;
  Buffer senseData;
  unsigned int scsiStatus;
  unsigned int srbStatus;

 private:
  void setCdb(std::initializer_list<unsigned char> bytes);
  void expectDataIn(unsigned long readSize, unsigned long senseSize);
  void readWrite10(unsigned char opcode, unsigned long lba, unsigned long blocks, bool fua);
};

STOR_NAMESPACE_END
