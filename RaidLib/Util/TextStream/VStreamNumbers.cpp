// The number formatters of VStream.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "RaidLib/Util/TextStream/VStream.h"

STOR_NAMESPACE_BEGIN

namespace {

// Limits the precision settings only: with both at 0, a base-10 number shows every digit it
// arrives with, even beyond twenty.
constexpr unsigned int kMaxDigitsShown = 20;
constexpr unsigned int kDefaultScientificDigits = 4;
constexpr unsigned int kMaxExponentDigits = 6;
constexpr unsigned int kPower1024FractionDigits = 16;
constexpr unsigned int kDoubleFractionDigits = 20;
constexpr unsigned int kDoubleSignificantDigits = 15;

using uint128 = unsigned __int128;

std::string decimalDigits(unsigned long value) {
  std::string digits;
  // The body runs before the test, so 0 yields "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

bool allZero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// Adds one to the digit before position end, carrying; returns true when the
// carry ran past the first digit (a new leading 1 was inserted).
bool carryInto(std::string& digits, size_t end) {
  // With end at 3, "199" becomes "200" and returns false, while "999" becomes "1000" and returns
  // true. The caller must then count one more integer digit.
  for (size_t i = end; i > 0; --i) {
    if (digits[i - 1] != '9') {
      ++digits[i - 1];
      return false;
    }
    digits[i - 1] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Lowest multiple of 3 at or below e.
int floorToThree(int e) { return e >= 0 ? e - e % 3 : -((-e + 2) / 3) * 3; }

// Digits of the fraction part of a finite magnitude, at most count, cut off.
std::string fractionDigits(double magnitude, unsigned int count) {
  int binaryExponent = 0;
  double mantissa = std::frexp(magnitude, &binaryExponent);
  // A double has 53 significant bits, so this scaling gives an exact integer. For 0.75 the
  // exponent is 0 and shift is 53; the loop below takes 7, then 5, and stops at a zero remainder.
  uint64_t bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  int shift = 53 - binaryExponent;  // magnitude = bits / 2^shift
  std::string digits;
  // Below 2^-71 the first twenty fraction digits are all zero.
  if (shift <= 0 || shift > 124) return digits;
  uint128 mask = (static_cast<uint128>(1) << shift) - 1;
  uint128 fraction = static_cast<uint128>(bits) & mask;
  while (fraction != 0 && digits.size() < count) {
    // fraction is below 2^shift and shift is at most 124, so the product with 10 still fits into
    // 128 bits.
    fraction *= 10;
    digits.push_back(static_cast<char>('0' + static_cast<int>(fraction >> shift)));
    fraction &= mask;
  }
  return digits;
}

std::string integerDigits(double magnitude) {
  // The cast is defined only below 2^64; larger magnitudes are printed as text.
  if (magnitude < 18446744073709551616.0) return decimalDigits(static_cast<unsigned long>(magnitude));
  // The largest finite double has 309 integer digits, so the buffer holds it with its NUL.
  char text[400] = {};
  std::snprintf(text, sizeof text, "%.0f", std::floor(magnitude));
  return text;
}

}  // namespace

VStream& VStream::Put(unsigned long value, unsigned int byteWidth) {
  switch (mode) {
    case VStream_NS::base10:
    case VStream_NS::engineering:
    case VStream_NS::power10:
      PutBase10(value, false);
      break;
    case VStream_NS::base16:
      PutBase16(value, false, byteWidth);
      break;
    case VStream_NS::power1024:
      PutPower1024(value, false);
      break;
    default:  // binary and unknown modes write nothing
      break;
  }
  // The field width serves one item only, so each Put clears it, even in a mode that writes
  // nothing.
  fieldwidth = 0;
  return *this;
}

VStream& VStream::Put(long value, unsigned int byteWidth) {
  bool negative = value < 0;
  // Negative hexadecimal numbers keep their two's complement bits instead of a sign and a
  // magnitude.
  if (negative && mode == VStream_NS::base16) {
    PutBase16(static_cast<unsigned long>(value), true, byteWidth);
    fieldwidth = 0;
    return *this;
  }
  // Adding 1 before negating keeps the smallest long in range: -5 gives 4 + 1, and the minimum
  // gives LONG_MAX + 1 in unsigned arithmetic.
  unsigned long magnitude = negative ? static_cast<unsigned long>(-(value + 1)) + 1 : static_cast<unsigned long>(value);
  switch (mode) {
    case VStream_NS::base10:
    case VStream_NS::engineering:
    case VStream_NS::power10:
      PutBase10(magnitude, negative);
      break;
    case VStream_NS::base16:
      PutBase16(magnitude, false, byteWidth);
      break;
    case VStream_NS::power1024:
      PutPower1024(magnitude, negative);
      break;
    default:
      break;
  }
  fieldwidth = 0;
  return *this;
}

VStream& VStream::Put(double value) {
  if (mode == VStream_NS::base16) {
    unsigned long bits = 0;
    // Hexadecimal mode shows the bit pattern of the double, not its value.
    std::memcpy(&bits, &value, sizeof bits);
    PutBase16(bits, false, 8);
    fieldwidth = 0;
    return *this;
  }
  // Negative zero does not compare below 0, so it is written without a minus.
  bool negative = value < 0;
  if (std::isnan(value) || std::isinf(value)) {
    putJustified(std::isnan(value) ? "nan" : (negative ? "-inf" : "inf"));
    fieldwidth = 0;
    return *this;
  }
  double magnitude = std::fabs(value);
  if (mode == VStream_NS::power1024) {
    // The fraction is dropped before scaling, and magnitudes from 2^64 up are held at the largest
    // unsigned long because the cast would be undefined.
    unsigned long whole = magnitude < 18446744073709551616.0 ? static_cast<unsigned long>(magnitude) : ~0UL;
    PutPower1024(whole, negative);
    fieldwidth = 0;
    return *this;
  }

  std::string digits = integerDigits(magnitude);
  unsigned int intCount = static_cast<unsigned int>(digits.size());
  digits += fractionDigits(magnitude, kDoubleFractionDigits);

  // Keep fifteen significant places (a lone integer 0 is not one of them),
  // rounded half up; the dropped places become zeros.
  size_t first = digits[0] == '0' && intCount == 1 ? 1 : 0;
  // 0.1 arrives as "0" plus "10000000000000000555". first is 1 and keep is 16, so the trailing 555
  // turns to zeros, which are then stripped, leaving "01" with one integer digit.
  if (digits.size() - first > kDoubleSignificantDigits) {
    size_t keep = first + kDoubleSignificantDigits;
    bool roundUp = digits[keep] >= '5';
    for (size_t i = keep; i < digits.size(); ++i) digits[i] = '0';
    // 999999999999999.9 carries into a sixteenth integer digit, which intCount must follow or the
    // point would move.
    if (roundUp && carryInto(digits, keep)) ++intCount;
  }
  while (digits.size() > intCount && digits.back() == '0') digits.pop_back();

  // formatDigits adds to exponent in the scientific modes, so a value left by an earlier number
  // must be cleared first.
  exponent = 0;
  formatDigits(digits, intCount, negative);
  fieldwidth = 0;
  return *this;
}

void VStream::PutBase10(unsigned long magnitude, bool negative) {
  exponent = 0;
  std::string digits = decimalDigits(magnitude);
  formatDigits(digits, static_cast<unsigned int>(digits.size()), negative);
}

void VStream::PutBase16(unsigned long value, bool negative, unsigned int byteWidth) {
  const char* alphabet = has(VStream_NS::capitals) ? "0123456789ABCDEF" : "0123456789abcdef";
  char lead = negative ? alphabet[15] : '0';
  std::string digits;
  for (int shift = 60; shift >= 0; shift -= 4) digits.push_back(alphabet[(value >> shift) & 0xF]);
  // Leading sign digits are stripped and then refilled to the wanted width. For -256 with
  // byteWidth 4, "ffffffffffffff00" shrinks to "00" and grows to "ffffff00". For 0 nothing is
  // left, and the minimum of 1 restores one digit.
  size_t start = digits.find_first_not_of(lead);
  digits.erase(0, start == std::string::npos ? digits.size() : start);

  // Here numprecision is a minimum that never cuts digits; the prefix does not count towards it,
  // but does count towards the field width.
  unsigned long minimum = numprecision;
  if (minimum == 0 && negative) minimum = 2UL * byteWidth;
  if (minimum == 0) minimum = 1;
  if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), lead);

  std::string prefix;
  for (char c : hexPrefix) {
    if (c == '\0') break;
    prefix.push_back(c);
  }
  putJustified(prefix + digits);
}

void VStream::PutPower1024(unsigned long magnitude, bool negative) {
  unsigned long threshold = has(VStream_NS::power1024stepup) ? 1000 : 1024;
  unsigned int unit = 0;
  // 1536 passes 1024 once, giving unit 1, whole part 1 and remainder 512, hence digits "15" and,
  // by default, "1.500k1". With power1024stepup 1000 already moves up a unit and starts with 0.
  for (unsigned long shifted = magnitude; shifted >= threshold; shifted >>= 10) ++unit;
  unsigned int shift = 10 * unit;
  std::string digits = decimalDigits(shift >= 64 ? 0 : magnitude >> shift);
  unsigned int intCount = static_cast<unsigned int>(digits.size());
  uint128 mask = (static_cast<uint128>(1) << shift) - 1;
  uint128 remainder = static_cast<uint128>(magnitude) & mask;
  for (unsigned int i = 0; remainder != 0 && i < kPower1024FractionDigits; ++i) {
    remainder *= 10;
    digits.push_back(static_cast<char>('0' + static_cast<int>(remainder >> shift)));
    remainder &= mask;
  }
  exponent = static_cast<int>(unit);
  formatDigits(digits, intCount, negative);
}

void VStream::PutDigits(char* digits, unsigned int intDigits, unsigned int fracDigits, bool negative) {
  std::string ordered;
  if (digits != nullptr) {
    // The digits "521" with two integer digits and one fraction digit become "125", that is 12.5.
    // The end mark is not read, and exponent stays as the caller set it.
    for (unsigned int i = intDigits + fracDigits; i > 0; --i) ordered.push_back(digits[i - 1]);
  }
  formatDigits(ordered, intDigits, negative);
}

// Steps of the digit formatter: normalisation (scientific modes), digits
// shown, rounding, then sign, grouping, point, exponent and padding.
void VStream::formatDigits(std::string digits, unsigned int intCount, bool negative) {
  if (intCount == 0) {
    digits.insert(digits.begin(), '0');
    intCount = 1;
  }
  if (intCount > digits.size()) intCount = static_cast<unsigned int>(digits.size());
  // Recorded before normalisation and padding, so that noleadzero can tell 0.5 from a plain
  // integer 0.
  bool cameWithFraction = digits.size() > intCount;
  bool scientific = mode == VStream_NS::engineering || mode == VStream_NS::power10;

  if (scientific) {
    if (allZero(digits)) {
      digits = "0";
      intCount = 1;
      exponent = 0;
    } else {
      size_t zeros = digits.find_first_not_of('0');
      digits.erase(0, zeros);
      // For 0.00123 the digits are "000123" with one integer digit: three zeros go and exponent
      // drops by 3, giving 1.23e-3.
      exponent += static_cast<int>(intCount) - 1 - static_cast<int>(zeros);
      intCount = 1;
      if (mode == VStream_NS::engineering) {
        int lowered = floorToThree(exponent);
        intCount += static_cast<unsigned int>(exponent - lowered);
        exponent = lowered;
        // Engineering notation may need more integer digits than there are: 0.0005 has the single
        // digit 5 and exponent -4, lowered to -6, so it is padded to 500e-6.
        if (digits.size() < intCount) digits.append(intCount - digits.size(), '0');
      }
    }
  }

  unsigned int shown = numprecision < kMaxDigitsShown ? numprecision : kMaxDigitsShown;
  if (shown == 0) {
    bool fixedDefault = scientific || mode == VStream_NS::power1024;
    shown = fixedDefault ? kDefaultScientificDigits : static_cast<unsigned int>(digits.size());
  }
  auto fractionShown = [&]() -> unsigned int {
    // numprecision counts all digits, so 12.3456 at 4 shows 12.35; integer digits are never cut. A
    // nonzero decprecision takes over and counts fraction digits alone.
    if (decprecision == 0) return shown > intCount ? shown - intCount : 0;
    if (intCount >= kMaxDigitsShown) return 0;
    return decprecision < kMaxDigitsShown - intCount ? decprecision : kMaxDigitsShown - intCount;
  };
  unsigned int fraction = fractionShown();

  // Cuts the digits after the fraction shown, rounding half up unless
  // truncating; true when a carry changed the digits.
  auto roundToShown = [&]() -> bool {
    size_t keep = intCount + fraction;
    if (digits.size() <= keep) return false;
    bool roundUp = !has(VStream_NS::truncate) && digits[keep] >= '5';
    digits.resize(keep);
    if (!roundUp) return false;
    if (carryInto(digits, keep)) ++intCount;
    return true;
  };
  if (roundToShown()) {
    std::string whole = digits.substr(0, intCount);
    if (mode == VStream_NS::power10 && intCount > 1) {
      // The carry made a second integer digit: 99996 at four digits rounds to 10.000e4 and is
      // rewritten as 1.000e5.
      ++exponent;
      intCount = 1;
    } else if (mode == VStream_NS::engineering && intCount > 3) {
      // 999960 at four digits rounds to 1000.0e3, one integer digit too many for the notation, and
      // becomes 1.000e6.
      exponent += 3;
      intCount = 1;
    } else if (mode == VStream_NS::power1024 && !has(VStream_NS::power1024stepup) && whole == "1024") {
      // The unit was chosen before rounding, so 1048575 comes as 1023.999 and rounds to 1024 of
      // unit 1; it is shown as 1.000k2.
      digits = "1";
      intCount = 1;
      ++exponent;
    } else if (mode == VStream_NS::power1024 && has(VStream_NS::power1024stepup) && whole == "1000") {
      // 1023999 rounds from 999.999 to 1000 of unit 1, which this flag does not allow to stand; it
      // ends as 0.977k2.
      digits = "09765625";  // 1000/1024 of the next unit, rounded once more
      intCount = 1;
      ++exponent;
      fraction = fractionShown();
      roundToShown();
    }
    // Digits past the new fraction are zeros left by the carry.
    fraction = fractionShown();
    if (digits.size() > intCount + fraction) digits.resize(intCount + fraction);
  }
  if (digits.size() < intCount + fraction) digits.append(intCount + fraction - digits.size(), '0');

  std::string sign;
  // The sign follows the value given, not the rounded digits: -0.001 with two decimals shows as
  // -0.00.
  if (negative && !has(VStream_NS::nonegative)) sign = "-";
  if (!negative && has(VStream_NS::showpositive)) sign = "+";

  std::string whole = digits.substr(0, intCount);
  bool pointFollows = fraction > 0 || has(VStream_NS::showdecimalpoint);
  if (has(VStream_NS::noleadzero) && cameWithFraction && whole == "0" && pointFollows) whole.clear();
  std::string lead = sign;
  bool grouped = !has(VStream_NS::no1000sep) && whole.size() >= 4;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes where the digits left form whole groups of three, as in 1,234,567. The
    // default flags switch grouping off.
    if (grouped && i > 0 && (whole.size() - i) % 3 == 0) lead.push_back(thousandsSep);
    lead.push_back(whole[i]);
  }

  std::string tail;
  if (fraction > 0) {
    tail.push_back(decimalPoint);
    tail += digits.substr(intCount, fraction);
  } else if (has(VStream_NS::showdecimalpoint)) {
    tail.push_back('.');
  }
  bool showsExponent = scientific || mode == VStream_NS::power1024;
  if (showsExponent && !has(VStream_NS::noexponent)) {
    bool caps = has(VStream_NS::capitals);
    tail.push_back(mode == VStream_NS::power1024 ? (caps ? 'K' : 'k') : (caps ? 'E' : 'e'));
    if (exponent < 0) tail.push_back('-');
    if (exponent >= 0 && has(VStream_NS::showpositiveexponent)) tail.push_back('+');
    std::string expDigits = decimalDigits(static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    // expprecision is a minimum width filled with zeros: 3 turns exponent 5 into 005.
    unsigned int minimum = expprecision < kMaxExponentDigits ? expprecision : kMaxExponentDigits;
    if (expDigits.size() < minimum) expDigits.insert(0, minimum - expDigits.size(), '0');
    tail += expDigits;
  }

  if (justify == VStream_NS::decimaljustify) {
    // The width covers only the sign and integer part, so decimal points line up in a column:
    // width 6 puts four spaces before 12.5, and the tail extends past the field.
    putSpaces(fieldwidth > lead.size() ? fieldwidth - lead.size() : 0);
    putText(lead + tail);
    return;
  }
  putJustified(lead + tail);
}

STOR_NAMESPACE_END
