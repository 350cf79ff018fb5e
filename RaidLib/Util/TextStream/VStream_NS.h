#pragma once
// Names of the output stream's format flags, number modes, justifications and
// numeric settings.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

namespace VStream_NS {

// Format flags.
constexpr unsigned long no1000sep = 0x1;              // no thousands separators
constexpr unsigned long noleadzero = 0x2;             // omit a lone 0 before the point
constexpr unsigned long showpositive = 0x4;           // '+' before non-negative numbers
constexpr unsigned long showpositiveexponent = 0x8;   // '+' before non-negative exponents
constexpr unsigned long nonegative = 0x10;            // no '-' before negative numbers
constexpr unsigned long showdecimalpoint = 0x20;      // a point even with no fraction digits
constexpr unsigned long power1024stepup = 0x40;       // next unit from 1000 instead of 1024
constexpr unsigned long capitals = 0x80;              // upper-case hex digits and exponent letters
constexpr unsigned long noexponent = 0x100;           // omit the exponent
constexpr unsigned long truncate = 0x200;             // drop surplus digits without rounding

// Number modes.
constexpr int base10 = 0;
constexpr int engineering = 1;
constexpr int power10 = 2;
constexpr int base16 = 3;
constexpr int power1024 = 4;
constexpr int binary = 5;

// Justifications.
constexpr int leftjustify = 0;
constexpr int rightjustify = 1;
constexpr int centerleftjustify = 2;
constexpr int centerrightjustify = 3;
constexpr int decimaljustify = 4;

// The reset value.
constexpr int defaults = 0;

// Selectors of the four numeric settings. A selector names one setting and
// carries a value, 0 as defined here; calling it gives the same selector with
// another value. VStream::Set applies a selector to a stream and VStream::Get
// reads the setting it names:
//   stream.Set(VStream_NS::fieldwidth(12)).Set(VStream_NS::decprecision(2)).Put(v, 8);
enum class NumericSetting { numprecision, decprecision, expprecision, fieldwidth };

struct NumericSelector {
  NumericSetting setting;
  unsigned int value;
  constexpr NumericSelector operator()(unsigned int newValue) const { return {setting, newValue}; }
};

constexpr NumericSelector numprecision{NumericSetting::numprecision, 0};  // digits to show
constexpr NumericSelector decprecision{NumericSetting::decprecision, 0};  // fraction digits to show
constexpr NumericSelector expprecision{NumericSetting::expprecision, 0};  // minimum exponent digits
constexpr NumericSelector fieldwidth{NumericSetting::fieldwidth, 0};      // minimum width of the next item

}  // namespace VStream_NS

STOR_NAMESPACE_END
