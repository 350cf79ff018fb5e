/*
 * Gives driver tests a fixture and a ready-made driver state. Before each test body the simulator
 * is pointed at a fresh temporary directory and reset; the test then seeds devices, pools and
 * volumes as text, sends requests, and reads from the journal what the driver received. The
 * simulator is reached through free functions, so its state lies outside the fixture object and
 * has to be set up anew for each test.
 */
#pragma once
// Each test drives its own simulated tiering driver in a temporary directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "sim/jov/JovSimControl.h"
#include "tests/support/TempDir.h"

class JovSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory comes first, so that the reset acts on this test's own state.
    ASSERT_EQ(jovsim_set_directory(dir_.path().c_str()), 0);
    ASSERT_EQ(jovsim_reset(), 0);
  }
  void TearDown() override { jovsim_set_directory(""); }

  // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
  // runs on.
  void seed(const std::string& text) {
    char error[256] = "";
    ASSERT_EQ(jovsim_seed_text(text.c_str(), error, sizeof error), 0) << error;
  }

  long journalRows() const { return jovsim_journal_count(); }

  // The last journal row: the request as the driver received it.
  std::vector<uint8_t> lastRequest(JovSimJournalEntry* entry = nullptr) const {
    // Rows count from 0, so the last is rows - 1. It is read twice: once without a buffer to learn
    // its length, then into a vector of that size. With an empty journal the result is empty and
    // *entry stays untouched.
    long rows = jovsim_journal_count();
    JovSimJournalEntry row{};
    if (rows <= 0 || jovsim_journal_entry(rows - 1, &row, nullptr, 0) != 0) return {};
    std::vector<uint8_t> bytes(row.length);
    jovsim_journal_entry(rows - 1, entry, bytes.data(), bytes.size());
    return bytes;
  }

  static std::string text(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    return zelt::recordText(bytes.data(), offset, width);
  }

  testsupport::TempDir dir_;
};

// Volume parameters with every field set (the constructor leaves most to the
// caller).
inline zelt::VirtualVolumeSpec volumeSpec() {
  zelt::VirtualVolumeSpec params;
  params.id = 0;
  params.vdSources[0] = params.vdSources[1] = zelt::vd_dev_src{0, 0, 0, 0};
  params.reserved = 0;
  params.maxMoveChunks = params.moveThreshold = params.statsSetting = 0;
  params.numberofTiersSupported = params.deviceNumber = params.state = 0;
  params.knobSetting = zelt::FFMODE_NORMAL;
  return params;
}

// A driver with four logical devices, a pool over two of them and a tiered
// volume over the pool.
inline const char* kSeededDriver =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"SER-1\" wwid=\"5000c5\" vendor=\"VEND\" model=\"MODEL-1\" "
    "capacity=2097152 type=0 props=1 interface=2 status=1\n"
    "device number=2 name=\"sdc\" serial=\"SER-2\" capacity=4194304 props=1 status=1\n"
    "device number=7 name=\"sdd\" serial=\"SER-7\" capacity=8388608 props=0 status=2\n"
    "device number=8 name=\"sde\" serial=\"SER-8\" capacity=1024 props=0 status=1\n"
    "pool id=10 name=\"fast\" description=\"ssd pool\" status=1 capacity=6291456 used=1048576 chunk=2048 "
    "level=1 flags=0\n"
    "member pool=10 serial=\"SER-1\" first=0 last=2097151 ranges=1\n"
    "member pool=10 serial=\"SER-2\" first=0 last=4194303 ranges=1\n"
    "volume id=20 name=\"vol\" description=\"tiered\" capacity=1048576 features=0x100 maxmove=5 threshold=6 "
    "stats=7 pools=2 state=1 knob=2 counters=1,2,3,4,5,6,7,8,9,10,11,12\n"
    "source volume=20 pool=10 maxchunks=512 used=1048576\n"
    "next id=30\n";
