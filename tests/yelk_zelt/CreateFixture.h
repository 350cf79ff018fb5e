#pragma once
// One CREATE command line against a seeded simulated tiering driver, in the
// test's own process: the tree is read once as brannet reads it at start-up,
// then a Create object loads and (when its arguments pass) executes the line.
// The outcome holds the command's result, both console streams, the error
// log and every request that reached the driver after start-up.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "sim/jov/JovSimControl.h"
#include "tests/support/TempDir.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

namespace createtest {

// Request codes of the driver that change something.
constexpr uint32_t kCreatePool = 0x1006, kDeletePool = 0x1008, kCreateVolume = 0x1009;

struct SentRequest {
  uint32_t code = 0;
  std::vector<uint8_t> bytes;

  uint32_t u32(size_t offset) const { return zelt::recordU32(bytes.data(), offset); }
  uint64_t u64(size_t offset) const { return zelt::recordU64(bytes.data(), offset); }
  uint16_t u16(size_t offset) const { return zelt::recordU16(bytes.data(), offset); }
  uint8_t u8(size_t offset) const { return bytes.at(offset); }
  std::string text(size_t offset, size_t width) const { return zelt::recordText(bytes.data(), offset, width); }
};

struct Outcome {
  unsigned int result = 0;
  std::string out, err, errorLog;
  // The line the arguments' refusal recorded for the command table, if any.
  std::string refusal;
  std::vector<SentRequest> sent;

  std::vector<uint32_t> codes() const {
    std::vector<uint32_t> list;
    for (const SentRequest& request : sent) list.push_back(request.code);
    return list;
  }
};

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"var", "var/log", "dev", "dev/mapper", "driver"}) mkdir(root_.file(dir).c_str(), 0700);
    std::ofstream(root_.file("dev/mapper/jov_dev")).close();
    zelt::setSystemRoot(root_.path());
    setYelkLogPath();
    ASSERT_EQ(jovsim_set_directory(root_.file("driver").c_str()), 0);
    ASSERT_EQ(jovsim_reset(), 0);
    prompt = 1;
    disableYelkLog = false;
  }
  void TearDown() override {
    jovsim_set_directory("");
    zelt::setSystemRoot("");
    setYelkLogPath();
    prompt = 1;
  }

  void seed(const std::string& text) {
    char error[256] = "";
    ASSERT_EQ(jovsim_seed_text(text.c_str(), error, sizeof error), 0) << error;
  }

  // Runs "brannet CREATE <words>": the arguments' result, or the execution's
  // when they pass.
  Outcome run(std::vector<std::string> words) {
    words.insert(words.begin(), {"brannet", "CREATE"});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    zelt::ZeltLib lib;
    lib.getSystemConfig();
    const long mark = jovsim_journal_count();
    Outcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      Create create;
      outcome.result = create.loadArguments(argv.data(), static_cast<int>(words.size()), &lib);
      if (outcome.result == 0) outcome.result = create.execute(&lib);
    }
    takeArgumentRefusal(outcome.refusal);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    outcome.errorLog = readText(root_.file("var/log/YelkErr.log"));
    for (long i = mark; i < jovsim_journal_count(); ++i) {
      JovSimJournalEntry entry{};
      jovsim_journal_entry(static_cast<size_t>(i), &entry, nullptr, 0);
      SentRequest request;
      request.code = entry.code;
      request.bytes.resize(entry.length);
      jovsim_journal_entry(static_cast<size_t>(i), &entry, request.bytes.data(), request.bytes.size());
      outcome.sent.push_back(request);
    }
    return outcome;
  }

  // One command line on a fresh driver and what it must end with.
  struct Row {
    const char* what;
    std::string seed;
    std::vector<std::string> words;
    unsigned int result;
    std::string err;
    std::string out = "";
    // The refusal's recorded line, when the row names it.
    std::string refusal = "";
  };

  // Runs each row with "noprompt"; a refused line sends nothing.
  void expectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      ASSERT_EQ(jovsim_reset(), 0);
      seed(row.seed);
      prompt = 0;
      Outcome outcome = run(row.words);
      EXPECT_EQ(outcome.result, row.result);
      EXPECT_EQ(outcome.err, row.err);
      EXPECT_EQ(outcome.out, row.out);
      if (row.result != 0) {
        EXPECT_TRUE(outcome.sent.empty());
      }
      // Every refusal of the arguments says why: a line of the command's
      // own, or one recorded for the command table to print.
      if (row.result == 3) {
        EXPECT_FALSE(outcome.refusal.empty() && outcome.err.empty() && outcome.out.empty());
      }
      if (!row.refusal.empty()) {
        EXPECT_EQ(outcome.refusal, row.refusal);
      }
    }
  }

  testsupport::TempDir root_;
};

// Seed lines. Capacities are in sectors: 1 GB is 2,097,152.
constexpr uint64_t kGB = 2097152;

inline std::string deviceLine(int number, uint64_t gigabytes, int props = 0, int status = 1) {
  std::ostringstream line;
  line << "device number=" << number << " name=\"sd" << number << "\" serial=\"SER-" << number
       << "\" capacity=" << gigabytes * kGB << " props=" << props << " status=" << status << "\n";
  return line.str();
}

// A pool at the driver's level (1 = Tier 0, 3 = Tier 1) with one member device.
inline std::string poolLine(int id, const std::string& name, int driverLevel, uint64_t gigabytes,
                            uint64_t chunk = 512, int status = 1, int flags = 0, uint64_t usedGB = 0) {
  std::ostringstream line;
  line << "pool id=" << id << " name=\"" << name << "\" status=" << status << " capacity=" << gigabytes * kGB
       << " used=" << usedGB * kGB << " chunk=" << chunk << " level=" << driverLevel << " flags=" << flags << "\n";
  return line.str();
}

}  // namespace createtest
