/*
 * Renders one printf-style message format with eight 32-bit words as arguments, without calling
 * printf. The run loop copies plain text, and for each conversion parse reads the specification
 * and render appends the next word. Both parse and run move the same position through the text,
 * which stays within the given length. As soon as parse refuses a conversion or the arguments run
 * out, the whole result is dropped and the raw format text is returned instead.
 */
#include "RaidModel/Implementation/Qel/Logs/QelHistoryFormat.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

namespace {

// Widths and precisions above this are not a message's and refuse the format.
constexpr unsigned int kLargestField = 255;

struct Conversion {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  unsigned int width = 0;
  bool hasPrecision = false;
  unsigned int precision = 0;
  int size = 0;  // -2 hh, -1 h, 0 or 1 (l): the whole word
  char kind = 0;
};

class Formatter {
 public:
  Formatter(const char* text, size_t length, const uint32_t (&params)[kQelHistoryParams])
      : text_(text), length_(length), params_(params) {}

  // False when the format holds something this formatter does not take.
  bool run(std::string& out) {
    while (at_ < length_) {
      const char c = text_[at_++];
      if (c != '%') {
        out += c;
        continue;
      }
      // Only a percent sign directly behind the first is a literal one; it uses up no argument.
      if (at_ < length_ && text_[at_] == '%') {
        ++at_;
        out += '%';
        continue;
      }
      Conversion conversion;
      // A ninth conversion has no word left and refuses the format, just like a conversion that
      // does not parse.
      if (!parse(conversion) || used_ == kQelHistoryParams) return false;
      render(conversion, params_[used_++], out);
    }
    return true;
  }

 private:
  bool number(unsigned int& value) {
    value = 0;
    while (at_ < length_ && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + static_cast<unsigned int>(text_[at_++] - '0');
      // Checking after each digit keeps value small enough that the multiplication cannot
      // overflow, however long the digit run. No digits at all give 0, so "%.d" has precision 0.
      if (value > kLargestField) return false;
    }
    return true;
  }

  bool parse(Conversion& c) {
    // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "%08x"
    // yields zero set and width 8.
    for (; at_ < length_; ++at_) {
      const char f = text_[at_];
      if (f == '-') c.left = true;
      else if (f == '+') c.plus = true;
      else if (f == ' ') c.space = true;
      else if (f == '#') c.alternate = true;
      else if (f == '0') c.zero = true;
      else break;
    }
    if (!number(c.width)) return false;
    if (at_ < length_ && text_[at_] == '.') {
      ++at_;
      c.hasPrecision = true;
      if (!number(c.precision)) return false;
    }
    if (at_ < length_ && text_[at_] == 'h') {
      ++at_;
      c.size = -1;
      if (at_ < length_ && text_[at_] == 'h') {
        ++at_;
        c.size = -2;
      }
    } else if (at_ < length_ && text_[at_] == 'l') {
      ++at_;
      c.size = 1;
    }
    if (at_ >= length_) return false;
    c.kind = text_[at_++];
    // strchr would also match a NUL, but the text was cut at its first NUL, so kind cannot be one.
    // A second l ends up here as the kind and is refused.
    return std::strchr("diuxXoc", c.kind) != nullptr;
  }

  static void pad(std::string& out, size_t count, char with) { out.append(count, with); }

  static void render(const Conversion& c, uint32_t word, std::string& out) {
    if (c.kind == 'c') {
      const char ch = static_cast<char>(word & 0xFF);
      // A NUL character is left out of the text, so the width is then filled with spaces alone.
      const size_t body = ch == '\0' ? 0 : 1;
      if (!c.left && c.width > body) pad(out, c.width - body, ' ');
      if (body != 0) out += ch;
      if (c.left && c.width > body) pad(out, c.width - body, ' ');
      return;
    }
    const bool isSigned = c.kind == 'd' || c.kind == 'i';
    uint32_t value = word;
    if (c.size == -1) value &= 0xFFFF;
    if (c.size == -2) value &= 0xFF;
    bool negative = false;
    uint64_t magnitude = value;
    if (isSigned) {
      // The 64-bit type lets the smallest 32-bit value be negated without overflow. With hh the
      // word 0x1FF becomes -1, since only its low byte counts.
      int64_t v = static_cast<int32_t>(word);
      if (c.size == -1) v = static_cast<int16_t>(word & 0xFFFF);
      if (c.size == -2) v = static_cast<int8_t>(word & 0xFF);
      negative = v < 0;
      magnitude = static_cast<uint64_t>(negative ? -v : v);
    }
    const unsigned int base = c.kind == 'o' ? 8 : (c.kind == 'x' || c.kind == 'X') ? 16 : 10;
    const char* digitsOf = c.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    // Digits come out lowest first, so each goes in at the front. Zero leaves the string empty,
    // and the next line adds its "0" unless the precision is an explicit 0.
    for (uint64_t m = magnitude; m != 0; m /= base) digits.insert(digits.begin(), digitsOf[m % base]);
    if (magnitude == 0 && !(c.hasPrecision && c.precision == 0)) digits = "0";
    if (c.hasPrecision && digits.size() < c.precision) digits.insert(0, c.precision - digits.size(), '0');
    if (c.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");

    std::string prefix;
    if (isSigned) {
      if (negative) prefix = "-";
      else if (c.plus) prefix = "+";
      else if (c.space) prefix = " ";
    }
    if (c.alternate && base == 16 && magnitude != 0) prefix = c.kind == 'X' ? "0X" : "0x";

    const size_t body = prefix.size() + digits.size();
    const size_t fill = c.width > body ? c.width - body : 0;
    if (c.left) {
      out += prefix + digits;
      pad(out, fill, ' ');
    } else if (c.zero && !c.hasPrecision) {
      out += prefix;
      pad(out, fill, '0');
      out += digits;
    } else {
      pad(out, fill, ' ');
      out += prefix + digits;
    }
  }

  const char* text_;
  size_t length_;
  const uint32_t (&params_)[kQelHistoryParams];
  size_t at_ = 0;
  size_t used_ = 0;
};

}  // namespace

std::string qelFormatHistoryMessage(const char* format, size_t size, const uint32_t (&params)[kQelHistoryParams]) {
  if (format == nullptr) return std::string();
  const size_t length = strnlen(format, size);
  std::string out;
  if (Formatter(format, length, params).run(out)) return out;
  return std::string(format, length);
}

STOR_NAMESPACE_END
