#pragma once
// Printer tests over a tree read from the simulated tiering driver, with the
// printers' output (CONFIGOUT and standard output) captured as one text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "tests/RaidModel/Implementation/Harnoke/TieringTreeFixture.h"
#include "yelk_zelt/ConfigOut.h"

// Four devices (one without a serial number), a Tier 0 pool over two of them,
// a Tier 1 pool, a cached logical drive's internal pool, a tiered volume over
// both user pools and the cached logical drive's volume.
inline const char kPrinterTree[] =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"0A1B2C3D\" wwid=\"5000c5\" vendor=\"VEND\" model=\"MODEL-1\" "
    "capacity=2097152 props=1 status=1\n"
    "device number=2 name=\"sdc\" serial=\"0A1B2C3E\" wwid=\"5000c6\" vendor=\"VEND\" model=\"MODEL-2\" "
    "capacity=4194304 props=1 status=2\n"
    "device number=7 name=\"sdd\" serial=\"\" wwid=\"5000c7\" vendor=\"VEND\" model=\"MODEL-3\" "
    "capacity=1 props=2 status=0\n"
    "device number=9 name=\"sde\" serial=\"0A1B2C40\" wwid=\"5000c8\" vendor=\"VEND\" model=\"MODEL-4\" "
    "capacity=8388608 props=5 status=1\n"
    "pool id=0 name=\"fast\" description=\"Tier 0\" status=1 capacity=2097152 chunk=512 level=1 flags=0\n"
    "member pool=0 serial=\"0A1B2C3D\" first=0 last=1048575 ranges=1\n"
    "member pool=0 serial=\"0A1B2C3E\" first=2048 last=4194303 ranges=1\n"
    "pool id=1 name=\"slow\" description=\"Tier 1\" status=0 capacity=16777216 chunk=2048 level=3 flags=0\n"
    "pool id=5 name=\"InternalPool0\" description=\"cached LD\" status=1 capacity=8388608 chunk=2048 level=1 "
    "flags=0x10\n"
    "member pool=5 serial=\"0A1B2C40\" first=0 last=8388607 ranges=1\n"
    "volume id=20 name=\"tiered\" description=\"tiered volume\" capacity=3145728 features=0x100 maxmove=5 "
    "threshold=6 stats=7 pools=2 state=1 knob=2\n"
    "source volume=20 pool=0 maxchunks=512 used=1048576\n"
    "source volume=20 pool=1 maxchunks=1024 used=2097152\n"
    "volume id=21 name=\"cachedld\" description=\"cached LD\" capacity=8388608 features=0x240 maxmove=1 "
    "threshold=2 stats=0 pools=2 state=2 knob=1\n"
    "source volume=21 pool=5 maxchunks=4096 used=8388608\n"
    "source volume=21 pool=0 maxchunks=256 used=1\n"
    "next id=30\n";

// What the printing writes to CONFIGOUT (standard output) and standard
// output, in order.
inline std::string printedOutput(const std::function<void()>& print) {
  CONFIGOUT = stdout;
  testing::internal::CaptureStdout();
  print();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

class PrinterTest : public TieringTreeTest {
 protected:
  zelt::ZeltAdapter* seededAdapter(const char* tree = kPrinterTree) {
    seed(tree);
    system_ = builtSystem();
    return adapterOf(*system_);
  }

  static std::string printed(const std::function<void()>& print) { return printedOutput(print); }

  std::unique_ptr<zelt::ZeltSystem> system_;
};

// The label column line: three blanks, the label, blanks to 49 characters.
inline std::string labelLine(const std::string& label, const std::string& value) {
  std::string column = "   " + label;
  column.resize(49, ' ');
  return column + ": " + value + "\n";
}
