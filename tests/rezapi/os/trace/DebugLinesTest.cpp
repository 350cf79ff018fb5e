// Lines the driver channel, the FIB sender and the SCSI path write into the
// OS layer's debug file when a client has switched it on.

#include <errno.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/SimFixture.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/transport/RezFibTransport.h"

namespace transporttest {
namespace {

class DebugLinesTest : public SimTest {
 protected:
  // The tmp directory has to exist before the first line is written, and the level and modules are
  // set before the channel opens so that its lines can be logged too.
  void SetUp() override {
    ::mkdir(root_.file("tmp").c_str(), 0755);
    RezUxDbgFileSetLevel(5);
    RezUxDbgFileSetAll();
    openChannel();
  }
  void TearDown() override {
    // The settings belong to the process and would otherwise make later tests write debug lines.
    RezUxDbgFileSetLevel(0);
    RezUxDbgFileClrModule(~0ULL);
    SimTest::TearDown();
  }
  std::string debugFile() const {
    std::ifstream file(root_.file("tmp/dbg.api"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(DebugLinesTest, SenderHooksAndRawRequestLines) {
  _FIB fib{};
  setFibCommand(fib.bytes, 704);
  setFibSize(fib.bytes, 4);
  // The failure hits the 512-byte send, which uses this ioctl and logs errno 5. The 2048-byte send
  // goes out as REZCTL_SEND_LARGE_FIB and passes, so one FIB covers both branches.
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  RezInternalSendReceiveFib(&ctx_, &fib, 0, 512);
  RezInternalSendReceiveFib(&ctx_, &fib, 0, 2048);
  faos_IsThereOCE(&ctx_);
  faos_CheckAdapterAccess(&ctx_, REZ_ACC_READ_ONLY);

  // With this firmware status the raw request is answered with 6, and the status shows up in the
  // log line.
  sim_.controller(0).spec().raw.firmwareStatus = 3;
  REZ_STORAGE_DEVICE device{};
  device.word[REZ_DEVICE_TARGET] = 9;
  const unsigned char cdb[6] = {0x12, 0, 0, 0, 0, 0};
  unsigned int transferred = 0, senseLength = 0, scsiStatus = 0, requestStatus = 0;
  EXPECT_EQ(6u, faos_SendScsiCommand(&ctx_, &device, 6, cdb, &transferred, nullptr, 0, REZ_SCSI_DATA_NONE, 0,
                                     &senseLength, nullptr, 0, &scsiStatus, &requestStatus));

  std::string log = debugFile();
  // The enter and leave lines contain the descriptor, which differs from run to run and is
  // therefore taken from the open channel.
  const std::string fd = std::to_string(ctx_.pCommContext->fd);
  for (const std::string& line :
       {"-> faos_SendReceiveFIB with fd=" + fd + "\n", std::string("-- faos_SendReceiveFIB, Failed ioctl:REZCTL_SENDFIB, errno=5:"),
        std::string("-- faos_SendReceiveFIB, Passed REZCTL_SEND_LARGE_FIB\n"), "<- faos_SendReceiveFIB with fd=" + fd + "\n",
        std::string("-- faux_misc.cpp: faos_IsThereOCE() is put off\n"),
        std::string("-- faux_opensup.cpp: faos_CheckAdapterAccess() is missing\n"),
        std::string("-- faux_SendScsiCommand, SCSI command not sent, Firmware Status: 3\n")}) {
    EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
  }
}

}  // namespace
}  // namespace transporttest
