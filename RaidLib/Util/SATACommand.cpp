/*
 * Fills the register bytes and transfer settings of an ATA pass-through record. Registers are
 * either copied whole from a caller's struct, with the extended flag recording which layout they
 * hold, or built for a microcode download. The download builder takes its block count from
 * writeData, so the image has to be stored there first.
 */
#include "RaidLib/Util/SATACommand.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned char kDownloadMicrocode = 0x92;
constexpr unsigned long kMaxImage = 0x2000000;  // 32 MiB: 65536 blocks, a count of 0
constexpr unsigned long kMicrocodeBlockSize = 512;

}  // namespace

SATACommand::SATACommand()
    : registers(), extended(false), protocol(protocolNonData), dataDirection(noData), lengthSetting(0) {}

SATACommand::SATACommand(const _ATARegistersExtended& regs) : SATACommand() { setATAExtRegs(&regs); }

SATACommand::SATACommand(const _ATARegistersNonExtended& regs) : SATACommand() { setATARegs(&regs); }

// Assignment, defaulted in the header, does copy the data buffers, unlike this constructor.
SATACommand::SATACommand(const SATACommand& other)
    : registers(),
      extended(other.extended),
      protocol(other.protocol),
      dataDirection(other.dataDirection),
      lengthSetting(other.lengthSetting) {
  std::memcpy(registers, other.registers, sizeof registers);
}

SATACommand::~SATACommand() = default;

void SATACommand::setATAExtRegs(const _ATARegistersExtended* regs) {
  if (regs == nullptr) return;
  std::memcpy(registers, regs, sizeof(_ATARegistersExtended));
  extended = true;
}

// Only the struct's own size is copied; register bytes beyond it keep their earlier contents.
void SATACommand::setATARegs(const _ATARegistersNonExtended* regs) {
  if (regs == nullptr) return;
  std::memcpy(registers, regs, sizeof(_ATARegistersNonExtended));
  extended = false;
}

void SATACommand::initDownloadMicroCode(unsigned char subcommand) {
  std::memset(registers, 0, sizeof registers);
  extended = false;
  _ATARegistersNonExtended regs{};
  regs.features = subcommand;
  regs.command = kDownloadMicrocode;
  unsigned long image = writeData.Size();
  if (image >= 1 && image <= kMaxImage) {
    // Rounds up to whole blocks: 513 bytes make 2. The count is split over two registers, so 300
    // blocks (0x12C) give sectorCount 0x2C and lbaLow 0x01.
    unsigned long blocks = (image + kMicrocodeBlockSize - 1) / kMicrocodeBlockSize;
    regs.sectorCount = static_cast<unsigned char>(blocks);
    regs.lbaLow = static_cast<unsigned char>(blocks >> 8);
  }
  std::memcpy(registers, &regs, sizeof regs);
  protocol = protocolPioDataOut;
  dataDirection = dataOut;
  lengthSetting = lengthInSectorCount;
}

STOR_NAMESPACE_END
