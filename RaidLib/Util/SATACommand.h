#pragma once
// A SATA pass-through record: an ATA register set with its data buffers and
// the transfer settings of the controller's ATA pass-through.

#include "RaidLib/Util/ATARegisters.h"
#include "RaidLib/Util/Buffer.h"

STOR_NAMESPACE_BEGIN

class SATACommand {
 public:
  enum : unsigned int {
    protocolNonData = 3,
    protocolPioDataOut = 5,
    dataIn = 0,
    dataOut = 1,
    noData = 5,
    lengthInSectorCount = 2,
  };

  SATACommand();
  explicit SATACommand(const _ATARegistersExtended& regs);
  explicit SATACommand(const _ATARegistersNonExtended& regs);
  // Copies the registers and the transfer settings; the copy's data buffers
  // start empty.
  SATACommand(const SATACommand& other);
  SATACommand& operator=(const SATACommand& other) = default;
  virtual ~SATACommand();

  void setATAExtRegs(const _ATARegistersExtended* regs);
  void setATAExtRegs(const _ATARegistersExtended& regs) { setATAExtRegs(&regs); }
  void setATARegs(const _ATARegistersNonExtended* regs);
  void setATARegs(const _ATARegistersNonExtended& regs) { setATARegs(&regs); }

  // DOWNLOAD MICROCODE of the image already in writeData, as 512-byte blocks.
  void initDownloadMicroCode(unsigned char subcommand);

  unsigned char registers[13];
  bool extended;
  Buffer readData;
  Buffer writeData;
  unsigned int protocol;
  unsigned int dataDirection;
  unsigned int lengthSetting;
};

STOR_NAMESPACE_END
