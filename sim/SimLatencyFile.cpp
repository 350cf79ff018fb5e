#include "sim/SimLatencyFile.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kReadEvery{100};

std::atomic<unsigned> lastRead{0};
std::atomic<Clock::rep> readAt{0};

unsigned readLatencyFile() {
  std::ifstream file(systemPath("/etc/rezsim.latency"));
  std::string text;
  if (!(file >> text)) return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  // A controller command that keeps its caller a minute is as slow as any
  // test needs.
  if (end == text.c_str() || *end != '\0' || value > 60000000ul) return 0;
  return static_cast<unsigned>(value);
}

}  // namespace

unsigned latencyFromFile() {
  const Clock::rep now = Clock::now().time_since_epoch().count();
  Clock::rep due = readAt.load();
  const Clock::rep every = std::chrono::duration_cast<Clock::duration>(kReadEvery).count();
  // One caller reads the file when it is due; the others take the value last read.
  if ((due == 0 || now - due >= every) && readAt.compare_exchange_strong(due, now)) lastRead = readLatencyFile();
  return lastRead.load();
}

}  // namespace rezsim
STOR_NAMESPACE_END
