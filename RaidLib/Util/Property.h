#pragma once
// Property: one key and its text from a message catalogue (Properties). A
// property from Properties::getProperty is a heap object meant to be used
// once: placeholders "{0}", "{1}" ... are filled in order with sub(), and the
// output operations (cat, catnoln, write, print, fprint, fprintnoln) delete
// the property when they are done. A null property stands for a key that was
// not found.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Property {
 public:
  static constexpr size_t kKeySize = 43;
  static constexpr size_t kValueSize = 120;

  // A null property.
  Property();
  // Key and value copied, each cut to its field; one line end at the end of
  // the value is removed.
  Property(const char* key, const char* value);

  const char* getKey() const { return key; }
  const char* getValue() const { return value; }
  bool isNull() const { return null; }

  // Replaces the first placeholder of the current substitution count by the
  // text and counts it; without that placeholder nothing changes. The value
  // stays within its field.
  Property& sub(const char* text);
  Property& sub(char c);
  Property& sub(int number);
  Property& sub(unsigned int number);
  Property& sub(unsigned long number);  // its low 32 bits
  Property& sub(const unsigned char* text);

  // Each of these deletes the property when done. The buffer forms append
  // (cat: with a line end) or copy (write) the value; a null property leaves
  // the buffer alone. The sized forms never write past `size` bytes.
  void cat(char* buffer);
  void catnoln(char* buffer);
  void write(char* buffer);
  void cat(char* buffer, size_t size);
  void catnoln(char* buffer, size_t size);
  void write(char* buffer, size_t size);
  // The value and a line end, or "(null)" and a line end.
  void print();
  void fprint(FILE* stream);
  // The value, or "(null)", without line end; the stream is flushed.
  void fprintnoln(FILE* stream);

  // A new property with the same key and value and count 0.
  Property* clone() const;

 private:
  ~Property() = default;
  void appendTo(char* buffer, size_t size, bool lineEnd) const;

  bool null;
  char key[kKeySize];
  uint32_t substitutions;
  char value[kValueSize];

  friend class Properties;
};

STOR_NAMESPACE_END
