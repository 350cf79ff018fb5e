// Writers on several threads hand the process's kept text block to one
// another: each text must come out whole, never mixed with another thread's.
// A program of its own so that it also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// Texts of 64 KiB to 1 MiB, large enough for their blocks to be kept and
// taken again, each made of the thread's own letter.
void writeLargeTexts(char letter) {
  for (int round = 0; round < 6; ++round) {
    char* text = nullptr;
    XMLWriter writer(&text);
    std::string expected;
    const std::string piece(64 * 1024, letter);
    for (int pieces = 1 + round * 3; pieces > 0; --pieces) {
      writer.addTag(piece.c_str());
      expected += piece;
    }
    ASSERT_FALSE(writer.failed());
    ASSERT_EQ(expected, std::string(text));
  }
}

}  // namespace

TEST(ReleasedTextBlock, WritersOnSeveralThreadsEachGetTheirOwnTextWhole) {
  std::vector<std::thread> writers;
  for (char letter : {'p', 'q', 'r'}) writers.emplace_back(writeLargeTexts, letter);
  writeLargeTexts('s');
  for (std::thread& writer : writers) writer.join();
}
