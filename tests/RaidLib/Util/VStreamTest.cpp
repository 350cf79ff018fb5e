/*
 * Checks the text VStream writes and how it manages its buffer. The formatting tests are tables:
 * runCases gives each row a fresh growable stream, applies the row's settings, performs its write
 * and compares the text. Settings come before the write because they act on the item written next.
 * The later tests drive the stream directly, to follow its size, length and state across growth,
 * overflow and refusal. A stream that owns its buffer grows, and throws DynamicBufferException
 * when it cannot; one over a caller's buffer drops its old text to make room, and throws
 * VStreamException when even that is not enough.
 */
#include "RaidLib/Util/TextStream/VStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace STORLIB_NS;
namespace ns = STORLIB_NS::VStream_NS;

namespace {

// The text is taken by length, not up to a terminator, so it works on raw bytes and does not rely
// on a zero after the last character.
std::string textOf(const VStream& s) { return std::string(reinterpret_cast<const char*>(s.data), s.length); }

// One formatting case: settings applied to a fresh stream, then one write.
struct Case {
  const char* expected;
  // May be nullptr, which leaves the stream at its defaults; runCases tests for this before
  // calling it.
  std::function<void(VStream&)> settings;
  std::function<void(VStream&)> write;
};

void runCases(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    VStream s(0ul);
    if (c.settings) c.settings(s);
    c.write(s);
    EXPECT_EQ(textOf(s), c.expected) << "case " << i;
    // A field width lasts for one item. This holds even where the width has no visible effect, as
    // for a single character or for an integer in binary mode, which writes nothing.
    EXPECT_EQ(s.fieldwidth, 0u) << "case " << i;
  }
}

// Clearing the flags removes the default no1000sep, which is what makes the separators appear:
// 1234567 becomes 1,234,567.
auto flagsOff = [](VStream& s) { s.flags = 0; };
// The mode with extra flags beside the default no1000sep.
auto modeIs(int mode, unsigned long flags = 0) {
  // Captures by value, because the returned function runs in runCases, long after the parameters
  // of this call are gone. The put helpers below do the same.
  return [=](VStream& s) {
    s.mode = mode;
    // Or-ing keeps no1000sep set, so these cases show no separators unless a row clears the flags
    // itself.
    s.flags |= flags;
  };
}
auto putU(unsigned long v) {
  return [=](VStream& s) { s.Put(v, 8); };
}
// The width is the size of the integer in bytes and decides how much of a negative value shows in
// hexadecimal: -1 gives 0xff with width 1 and 0xffffffff with width 4.
auto putL(long v, unsigned int width = 8) {
  return [=](VStream& s) { s.Put(v, width); };
}
auto putD(double v) {
  return [=](VStream& s) { s.Put(v); };
}

}  // namespace

// With "abc" in a field of 8 there are 5 spaces to place: centerleftjustify puts 2 before and 3
// after, centerrightjustify 3 before and 2 after, and decimaljustify treats a string like
// rightjustify. Longer text is not cut, and a null string still fills its field. A single
// character ignores the width. 0x20AC has no place in the default one-byte charset, so it becomes
// the replacement character, or nothing when that is 0.
TEST(VStream, StringsAreJustifiedInTheirField) {
  const Case cases[] = {
      {"abc     ", [](VStream& s) { s.fieldwidth = 8; }, [](VStream& s) { s.Put("abc"); }},
      {"     abc", [](VStream& s) { s.fieldwidth = 8, s.justify = ns::rightjustify; }, [](VStream& s) { s.Put("abc"); }},
      {"  abc   ", [](VStream& s) { s.fieldwidth = 8, s.justify = ns::centerleftjustify; },
       [](VStream& s) { s.Put("abc"); }},
      {"   abc  ", [](VStream& s) { s.fieldwidth = 8, s.justify = ns::centerrightjustify; },
       [](VStream& s) { s.Put("abc"); }},
      {"     abc", [](VStream& s) { s.fieldwidth = 8, s.justify = ns::decimaljustify; },
       [](VStream& s) { s.Put("abc"); }},
      {"abcdef", [](VStream& s) { s.fieldwidth = 3; }, [](VStream& s) { s.Put("abcdef"); }},
      {"    ", [](VStream& s) { s.fieldwidth = 4; }, [](VStream& s) { s.Put(static_cast<const char*>(nullptr)); }},
      {"x", [](VStream& s) { s.fieldwidth = 4; }, [](VStream& s) { s.Put('x'); }},
      {"a?b", nullptr, [](VStream& s) { s.Put('a').PutChar(0x20AC), s.Put('b'); }},
      {"ab", [](VStream& s) { s.replacementChar = 0; }, [](VStream& s) { s.Put('a').PutChar(0x20AC), s.Put('b'); }},
      {"\xe9", nullptr, [](VStream& s) { s.PutChar(0xE9); }},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

// Here numprecision is an exact digit count: 8 pads 0xabc to 0x00000abc, while 1 keeps only the
// lowest digit of 0xfffffffe. The capitals flag changes the digits but not the prefix. A double is
// shown as its bit pattern, so 1.5 gives 0x3ff8000000000000.
TEST(VStream, HexadecimalNumbers) {
  auto hex = modeIs(ns::base16);
  const Case cases[] = {
      {"0x0", hex, putU(0)},
      {"0xabc", hex, putU(0xABC)},
      {"0xABC", modeIs(ns::base16, ns::capitals), putU(0xABC)},
      {"0xffffffff", hex, putL(-1, 4)},
      {"0xffffffffffffffff", hex, putL(-1, 8)},
      {"0xff", hex, putL(-1, 1)},
      {"0xfffffffe", hex, putL(-2, 4)},
      {"0xFFFFFFFE", modeIs(ns::base16, ns::capitals), putL(-2, 4)},
      {"0x00000abc", [](VStream& s) { s.mode = ns::base16, s.numprecision = 8; }, putU(0xABC)},
      {"0xe", [](VStream& s) { s.mode = ns::base16, s.numprecision = 1; }, putL(-2, 4)},
      {"        0xab", [](VStream& s) { s.mode = ns::base16, s.fieldwidth = 12, s.justify = ns::decimaljustify; },
       putU(0xAB)},
      {"0xab    ", [](VStream& s) { s.mode = ns::base16, s.fieldwidth = 8; }, putU(0xAB)},
      {"0x1c", hex, putL(28)},
      {"h'7", [](VStream& s) { s.mode = ns::base16, s.SetHexPrefixChar(0, 'h'), s.SetHexPrefixChar(1, '\''); },
       putU(7)},
      {"0x3ff8000000000000", hex, putD(1.5)},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

// For 1234, numprecision 6 and decprecision 2 give the same text, since the first counts all
// digits and the second only those after the point. With decimaljustify the field covers the part
// before the point: 1,234,567 takes 9 of 12 columns after 3 spaces, and .00 follows beyond the
// field. The most negative long is included because its magnitude does not fit in a long.
TEST(VStream, DecimalIntegersWithSignsSeparatorsAndPrecision) {
  const Case cases[] = {
      {"1234567", nullptr, putU(1234567)},
      {"1,234,567", flagsOff, putU(1234567)},
      {"-1,234,567", flagsOff, putL(-1234567)},
      {"123", flagsOff, putU(123)},
      {"1,000", flagsOff, putU(1000)},
      {"18,446,744,073,709,551,615", flagsOff, putU(~0UL)},
      {"-9223372036854775808", nullptr, putL(static_cast<long>(1UL << 63))},
      {"+5", [](VStream& s) { s.flags |= ns::showpositive; }, putL(5)},
      {"5", [](VStream& s) { s.flags |= ns::nonegative; }, putL(-5)},
      {"     123", [](VStream& s) { s.fieldwidth = 8, s.justify = ns::rightjustify; }, putU(123)},
      {"   -123  ", [](VStream& s) { s.fieldwidth = 9, s.justify = ns::centerrightjustify; }, putL(-123)},
      {"1234.00", [](VStream& s) { s.decprecision = 2; }, putU(1234)},
      {"1234.00", [](VStream& s) { s.numprecision = 6; }, putU(1234)},
      {"1234.", [](VStream& s) { s.flags |= ns::showdecimalpoint; }, putU(1234)},
      {"   1,234,567.00",
       [](VStream& s) { s.flags = 0, s.fieldwidth = 12, s.justify = ns::decimaljustify, s.decprecision = 2; },
       putU(1234567)},
      {"", modeIs(ns::binary), putU(42)},
      {"", [](VStream& s) { s.mode = ns::binary, s.fieldwidth = 5; }, putL(-42)},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

// Without a precision these modes write four digits. Rounding can carry into a new digit, and the
// exponent must then follow: 99999 becomes 1.000e5, not 10.00e4. Engineering keeps the exponent a
// multiple of 3, so 99999 gives 100.0e3, but 999999 rounds up to 1000e3 and has to become 1.000e6.
TEST(VStream, ScientificModesRoundAndNormalise) {
  const Case cases[] = {
      {"1.234e3", modeIs(ns::power10), putU(1234)},
      {"1.234e+003", [](VStream& s) { s.mode = ns::power10, s.expprecision = 3, s.flags |= ns::showpositiveexponent; },
       putU(1234)},
      {"1.2e3", [](VStream& s) { s.mode = ns::power10, s.numprecision = 2; }, putU(1234)},
      {"1.234E3", modeIs(ns::power10, ns::capitals), putU(1234)},
      {"1.234", modeIs(ns::power10, ns::noexponent), putU(1234)},
      {"123.5e3", modeIs(ns::engineering), putU(123456)},
      {"12.35e3", modeIs(ns::engineering), putU(12345)},
      {"1.000e5", modeIs(ns::power10), putU(99999)},
      {"1.000e6", modeIs(ns::engineering), putU(999999)},
      {"100.0e3", modeIs(ns::engineering), putU(99999)},
      {"15.00e-3", modeIs(ns::engineering), putD(0.015)},
      {"150.0e-3", modeIs(ns::engineering), putD(0.15)},
      {"1.050e0", modeIs(ns::power10), putD(1.05)},
      {"1.050e-1", modeIs(ns::power10), putD(0.105)},
      {"0.000e0", modeIs(ns::power10), putU(0)},
      {"0.000e0", modeIs(ns::power10), putD(0.0)},
      {"1.234e6", modeIs(ns::power10, ns::truncate), putU(1234999)},  // rounding gives 1.235e6
      {"-1.234e3", modeIs(ns::power10), putL(-1234)},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

// Fifteen digits hide the binary noise in 0.1 + 0.2, which prints as 0.3. Digits beyond the
// fifteenth are rounded away and filled with zeros in large numbers, and 999999999999999.9 carries
// into a sixteenth digit. Negative zero loses its sign. In power1024 mode the fraction of 1.5 is
// dropped, and binary mode writes a double as plain decimal although it writes nothing for
// integers.
TEST(VStream, FloatingPointKeepsFifteenDigits) {
  const Case cases[] = {
      {"0.5", nullptr, putD(0.5)},
      {"0.333333333333333", nullptr, putD(1.0 / 3.0)},
      {"0.666666666666667", nullptr, putD(2.0 / 3.0)},
      {"1234.5678", nullptr, putD(1234.5678)},
      {"0.3", nullptr, putD(0.1 + 0.2)},
      {"0.0000001", nullptr, putD(1e-7)},
      {"-0.001", nullptr, putD(-0.001)},
      {"0", nullptr, putD(-0.0)},
      {"1.234.567,25", [](VStream& s) { s.flags = 0, s.decimalPoint = ',', s.thousandsSep = '.'; },
       putD(1234567.25)},
      {".5", [](VStream& s) { s.flags |= ns::noleadzero; }, putD(0.5)},
      {"1000000000000000", nullptr, putD(999999999999999.9)},
      {"1234567890123460000", nullptr, putD(1234567890123456789.0)},
      {"10.0", [](VStream& s) { s.numprecision = 3; }, putD(9.9999)},
      {"1.000k0", modeIs(ns::power1024), putD(1.5)},
      {"0.5", modeIs(ns::binary), putD(0.5)},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

// The number after k is the power of 1024, so 1536 is 1.500k1. The step to the next power is
// judged after rounding: 1048575 is 1023.999k1, which rounds to 1024 and becomes 1.000k2, while
// truncation leaves 1023k1. With power1024stepup the step already comes at 1000, so 1000 is
// written as 1000/1024, or 0.977k1.
TEST(VStream, PowersOf1024) {
  auto k = [](unsigned long flags = 0) { return modeIs(ns::power1024, flags); };
  const Case cases[] = {
      {"0.000k0", k(), putU(0)},
      {"999.0k0", k(), putU(999)},
      {"1023k0", k(), putU(1023)},
      {"1.500k1", k(), putU(1536)},
      {"9.766k1", k(), putU(10000)},
      {"1.000k2", k(), putU(1048575)},
      {"1023k1", k(ns::truncate), putU(1048575)},
      {"1000k1", k(), putU(1023999)},
      {"117.7k2", k(), putU(123456789)},
      {"1.5k1", [](VStream& s) { s.mode = ns::power1024, s.numprecision = 2; }, putU(1536)},
      {"1.5000000k1", [](VStream& s) { s.mode = ns::power1024, s.numprecision = 8; }, putU(1536)},
      {"0.977k1", k(ns::power1024stepup), putU(1000)},
      {"0.977k2", k(ns::power1024stepup), putU(1023999)},
      {".977k1", k(ns::power1024stepup | ns::noleadzero), putU(1000)},
      {"1.500K1", k(ns::capitals), putU(1536)},
      {"1.500", k(ns::noexponent), putU(1536)},
      {"-1.500k1", k(), putL(-1536)},
      {"16.00k6", k(), putU(~0UL)},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);
}

TEST(VStream, GrowableStreamKeepsItsTextAcrossGrowth) {
  VStream s(0ul);
  s.Put('a');
  EXPECT_EQ(s.size, 32u);
  std::string expected = "a";
  // The numbers take 10890 digits and 3000 commas, so with the leading letter the text reaches
  // 13891 bytes and the first 32-byte block has to be replaced several times.
  for (int i = 0; i < 3000; ++i) {
    s.Put(static_cast<unsigned long>(i), 8).Put(",");
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(textOf(s), expected);
  // The reserve must stay free behind the text after any write, not just at the moment of growth.
  EXPECT_GE(s.size, s.length + VStream::reserve);
  EXPECT_EQ(s.state & VStream::overflow, 0u);

  struct Growth {
    unsigned long initial;
    unsigned long need;
    unsigned long expected;
  } growth[] = {{100, 5000, 6400}, {6000, 6010, 8192}, {4000, 9000, 12288}};
  // AllocMore is given the room wanted beyond the current size, hence the subtraction. The
  // expected sizes show two ways of growing: 100 doubled six times is 6400, whereas 8192 and 12288
  // are multiples of 4096.
  for (const Growth& g : growth) {
    VStream grow(g.initial);
    grow.PutByte('z');
    grow.AllocMore(g.need - grow.size);
    EXPECT_EQ(grow.size, g.expected) << g.initial << " needing " << g.need;
    EXPECT_EQ(grow.data[0], 'z');
  }
}

TEST(VStream, FixedBufferOverflowsAndRestarts) {
  char buffer[32];
  VStream s(buffer, sizeof buffer);
  // The reserve takes 4 of the 32 bytes, so 28 characters fit. The 29th discards them and starts
  // again at the front, which leaves only the last 12.
  for (char c = 'A'; c < 'A' + 40; ++c) s.Put(c);
  EXPECT_NE(s.state & VStream::overflow, 0u);
  EXPECT_EQ(s.size, 32u);
  EXPECT_EQ(textOf(s), "]^_`abcdefgh");  // the 12 characters after the first 28
  EXPECT_EQ(static_cast<const void*>(s.data), buffer);
  // Flush leaves the overflow mark standing, so a caller can still learn that text was lost;
  // Discard clears both the mark and the text.
  s.Flush();
  EXPECT_NE(s.state & VStream::overflow, 0u);
  s.Put("ok");
  s.Discard();
  EXPECT_EQ(s.length, 0u);
  EXPECT_EQ(s.state & VStream::overflow, 0u);

  // An item that cannot fit even into the emptied buffer.
  try {
    // 29 bytes plus the reserve of 4 make 33, one more than the buffer holds even when empty; the
    // 28 written below fill it exactly.
    s.PutBytes(std::string(29, 'x').c_str(), 29);
    ADD_FAILURE() << "no exception";
  } catch (const VStreamException& e) {
    EXPECT_EQ(e.code, 2);
  }
  EXPECT_EQ(s.length, 0u);
  s.PutBytes(std::string(28, 'y').c_str(), 28);
  EXPECT_EQ(s.length, 28u);
}

// Raw writes at and past the end of a 32-byte caller's buffer, with counts
// near the largest unsigned long among them: the text before the request is
// kept, restarted or refused as a full buffer, and nothing is written behind
// the buffer.
TEST(VStream, FixedBufferNeverWritesPastItsEnd) {
  constexpr unsigned long kBuffer = 32;
  constexpr unsigned long kGuard = 16;
  constexpr unsigned long kMax = ~0ul;
  // With a reserve of 4, a request fits if before + count + 4 is at most 32. Otherwise it restarts
  // the buffer if count + 4 alone is at most 32, and is refused if not. So after 10 bytes, 18 fit,
  // 19 restart and 29 are refused.
  enum Outcome { fits, restarts, refused };
  struct Case {
    unsigned long before;  // bytes written first
    unsigned long count;
    Outcome outcome;
  } cases[] = {
      {0, 28, fits},
      {0, 29, refused},
      {10, 18, fits},
      {10, 19, restarts},
      {10, 28, restarts},
      {10, 29, refused},
      {27, 1, fits},
      {28, 1, restarts},
      {10, kMax, refused},
      {10, kMax - 3, refused},   // count + reserve wraps to 0
      {10, kMax - 5, refused},   // the whole sum wraps to 8
      {10, kMax - 13, refused},  // the whole sum wraps to 0
      {0, kMax / 2, refused},
      {0, kMax - kBuffer, refused},
  };
  // Holds 31 characters and the terminator, enough for the accepted counts, which end at 28. The
  // huge counts must be refused before anything is read from here.
  const char source[kBuffer] = "0123456789abcdefghijklmnopqrstu";
  for (bool asBytes : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (asBytes ? "PutBytes" : "PutByte") << " after " << c.before << ", count "
                                      << c.count);
      unsigned char memory[kBuffer + kGuard];
      // The stream is told of the first 32 bytes only; the 16 behind them keep this pattern unless
      // a write runs over the end.
      std::memset(memory, 0xA5, sizeof memory);
      VStream s(memory, kBuffer);
      s.PutByte('p', c.before);
      bool threw = false;
      try {
        if (asBytes) {
          s.PutBytes(source, c.count);
        } else {
          s.PutByte('q', c.count);
        }
      } catch (const VStreamException& e) {
        threw = true;
        EXPECT_EQ(e.code, 2);
      }
      for (unsigned long i = kBuffer; i < sizeof memory; ++i) ASSERT_EQ(memory[i], 0xA5) << "guard byte " << i;
      EXPECT_EQ(s.data, memory);
      EXPECT_EQ(s.size, kBuffer);
      // Holds for all three outcomes, so the stream stays usable after a refusal too.
      EXPECT_LE(s.length + VStream::reserve, kBuffer);
      switch (c.outcome) {
        case fits:
          EXPECT_FALSE(threw);
          EXPECT_EQ(s.state & VStream::overflow, 0u);
          EXPECT_EQ(s.length, c.before + c.count);
          break;
        case restarts:
          EXPECT_FALSE(threw);
          EXPECT_NE(s.state & VStream::overflow, 0u);
          EXPECT_EQ(s.length, c.count);
          // The first byte must come from the new request; a 'p' here would mean the earlier text
          // was kept.
          EXPECT_EQ(memory[0], asBytes ? '0' : 'q');
          break;
        case refused:
          EXPECT_TRUE(threw);
          EXPECT_NE(s.state & VStream::overflow, 0u);
          EXPECT_EQ(s.length, 0u);
          break;
      }
    }
  }

  // Room asked for directly, beyond what any size can express.
  unsigned char memory[kBuffer + kGuard];
  std::memset(memory, 0xA5, sizeof memory);
  VStream s(memory, kBuffer);
  s.PutByte('p', 5);
  // Added to the size of 32, this request wraps round to 31, so an unchecked sum would look as if
  // the buffer were already large enough.
  EXPECT_THROW(s.AllocMore(kMax), VStreamException);
  EXPECT_THROW(s.GuaranteeBuffer(kMax - 1), VStreamException);
  EXPECT_NE(s.state & VStream::overflow, 0u);
  for (unsigned long i = kBuffer; i < sizeof memory; ++i) EXPECT_EQ(memory[i], 0xA5) << "guard byte " << i;
}

// A growable stream refuses a size it cannot allocate and keeps its text.
TEST(VStream, GrowableStreamRefusesSizesItCannotAllocate) {
  // The first two counts wrap once the 4 bytes of text and the reserve of 4 are added. The third
  // brings the sum to exactly the largest unsigned long, and the last is 2^63, which does not wrap
  // but is still too large to allocate.
  for (unsigned long count : {~0ul, ~0ul - 3, ~0ul - 8, ~0ul / 2 + 1}) {
    SCOPED_TRACE(count);
    VStream s(0ul);
    s.Put("kept");
    try {
      s.PutByte('x', count);
      ADD_FAILURE() << "no exception";
    } catch (const DynamicBufferException& e) {
      EXPECT_EQ(e.code, DynamicBufferException::allocationFailed);
    }
    EXPECT_EQ(textOf(s), "kept");
    // Unlike a refusal by a fixed buffer, this one loses no text, so the overflow mark must stay
    // clear.
    EXPECT_EQ(s.state & VStream::overflow, 0u);
    s.Put("!");
    EXPECT_EQ(textOf(s), "kept!");
  }
}

// The four selectors name numprecision, decprecision, expprecision and
// fieldwidth; their own value is 0 and a call gives them another.
TEST(VStream, NumericSelectorsSetTheSettingsTheyName) {
  static_assert(ns::numprecision.value == 0 && ns::decprecision.value == 0 && ns::expprecision.value == 0 &&
                    ns::fieldwidth.value == 0,
                "selectors are 0 as defined");
  const Case cases[] = {
      {"0x00000abc", [](VStream& s) { s.mode = ns::base16, s.Set(ns::numprecision(8)); },
       [](VStream& s) { s.Put(0xABCul, 8); }},
      {"1234.00", [](VStream& s) { s.Set(ns::decprecision(2)); }, [](VStream& s) { s.Put(1234ul, 8); }},
      {"1.234e+003",
       [](VStream& s) {
         s.mode = ns::power10;
         s.flags |= ns::showpositiveexponent;
         s.Set(ns::expprecision(3));
       },
       [](VStream& s) { s.Put(1234ul, 8); }},
      {"     123", [](VStream& s) { s.justify = ns::rightjustify, s.Set(ns::fieldwidth(8)); },
       [](VStream& s) { s.Put(123ul, 8); }},
      {"   1,234,567.00",
       [](VStream& s) {
         s.flags = 0;
         s.justify = ns::decimaljustify;
         s.Set(ns::fieldwidth(12)).Set(ns::decprecision(2));
       },
       [](VStream& s) { s.Put(1234567ul, 8); }},
      // The selector's own value sets a setting back to 0.
      {"1234", [](VStream& s) { s.Set(ns::decprecision(2)).Set(ns::decprecision); },
       [](VStream& s) { s.Put(1234ul, 8); }},
  };
  runCases(cases, sizeof cases / sizeof cases[0]);

  VStream s(0ul);
  // Four different numbers, so that a selector tied to the wrong setting shows up. Set returns the
  // stream, which allows the chain.
  s.Set(ns::numprecision(3)).Set(ns::decprecision(4)).Set(ns::expprecision(5)).Set(ns::fieldwidth(6));
  EXPECT_EQ(s.numprecision, 3u);
  EXPECT_EQ(s.decprecision, 4u);
  EXPECT_EQ(s.expprecision, 5u);
  EXPECT_EQ(s.fieldwidth, 6u);
  EXPECT_EQ(s.Get(ns::numprecision), 3u);
  // Get uses only the kind of selector and ignores the value it carries: the answer is the stored
  // 4, not 9.
  EXPECT_EQ(s.Get(ns::decprecision(9)), 4u);
  EXPECT_EQ(s.Get(ns::expprecision), 5u);
  EXPECT_EQ(s.Get(ns::fieldwidth), 6u);
  s.Put("x");
  EXPECT_EQ(s.Get(ns::fieldwidth), 0u);  // spent by the item
}

// PopEOT takes a closing > or /> off the end and notes in state what it removed, so that
// attributes can be added; PushEOT puts the same characters back and clears the note. A slash with
// no > after it is not a tag end and stays.
TEST(VStream, PopAndPushTheEndOfATag) {
  struct Case {
    const char* text;
    const char* popped;
    unsigned int state;
  } cases[] = {
      {"<a b=\"1\"/>", "<a b=\"1\"", VStream::poppedSlash | VStream::poppedGreaterThan},
      {"<a>", "<a", VStream::poppedGreaterThan},
      {"/>", "", VStream::poppedSlash | VStream::poppedGreaterThan},
      {"<a/", "<a/", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    VStream s(0ul);
    s.Put(c.text);
    s.PopEOT();
    EXPECT_EQ(textOf(s), c.popped) << c.text;
    // Compares the whole state word, so any other bit set by PopEOT would fail as well.
    EXPECT_EQ(s.state, c.state) << c.text;
    s.Put(" c=\"2\"");
    s.PushEOT();
    std::string expected = c.popped + std::string(" c=\"2\"");
    // The slash goes first, as PushEOT has to restore the order />.
    if (c.state & VStream::poppedSlash) expected += "/";
    if (c.state & VStream::poppedGreaterThan) expected += ">";
    EXPECT_EQ(textOf(s), expected) << c.text;
    EXPECT_EQ(s.state, 0u);
  }
}

TEST(VStream, SettingsAndRawBytes) {
  VStream s(nullptr, 0);  // no buffer: growable
  EXPECT_STREQ(s.charset->Charset(), "iso-8859-1");
  EXPECT_STREQ(s.encoding->Encoding(), "nop");
  EXPECT_EQ(s.GetHexPrefixChar(1), 'x');
  EXPECT_EQ(s.GetHexPrefixChar(4), 0);
  s.SetHexPrefixChar(9, 'q');  // ignored
  s.PutByte('-', 3);
  s.PutByte('x', 0);
  // Raw bytes go out unchanged, with no replacement character and no terminator.
  s.PutBytes("\x01\xff", 2);
  // A null source writes nothing whatever the count, so the text stays at 3 + 2 = 5 bytes.
  s.PutBytes(nullptr, 5);
  EXPECT_EQ(textOf(s), "---\x01\xff");

  s.mode = ns::power10;
  s.flags = 0;
  s.decimalPoint = ',';
  s.SetDefaults();
  EXPECT_EQ(s.mode, ns::base10);
  EXPECT_EQ(s.flags, ns::no1000sep);
  EXPECT_EQ(s.decimalPoint, '.');
  EXPECT_EQ(s.length, 5u);  // the text stays
}
