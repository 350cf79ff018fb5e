/*
 * Keeps a key and a text in fixed fields, fills the text's numbered placeholders one call at a
 * time and then delivers it to a buffer or stream. Delivery ends the object's life, so
 * substitutions come first and nothing may use the property afterwards.
 */
#include "RaidLib/Util/Property.h"

#include <cstring>
#include <string>

STOR_NAMESPACE_BEGIN

namespace {

// Copies at most size - 1 characters and terminates.
void copyCut(char* to, size_t size, const char* from) {
  // size must be at least 1, because size - 1 would wrap at 0; the callers pass a field size or
  // check beforehand.
  const size_t length = from != nullptr ? strnlen(from, size - 1) : 0;
  if (length > 0) std::memcpy(to, from, length);
  to[length] = '\0';
}

}  // namespace

Property::Property() : null(true), key{}, substitutions(0), value{} {}

Property::Property(const char* keyText, const char* valueText) : null(false), key{}, substitutions(0), value{} {
  copyCut(key, sizeof key, keyText);
  copyCut(value, sizeof value, valueText);
  const size_t length = std::strlen(value);
  if (length > 0 && value[length - 1] == '\n') value[length - 1] = '\0';
}

Property& Property::sub(const char* text) {
  if (null) return *this;
  // The count picks the digit: "Drive {0} of {1}" becomes "Drive 3 of {1}" after sub(3) and "Drive
  // 3 of 8" after sub(8).
  const char placeholder[4] = {'{', static_cast<char>('0' + substitutions), '}', '\0'};
  char* at = std::strstr(value, placeholder);
  if (at == nullptr) return *this;
  // Assembled outside the field because the result may be longer than it; copyCut then keeps at
  // most 119 characters.
  std::string filled(value, at);
  filled += text != nullptr ? text : "";
  filled += at + 3;
  copyCut(value, sizeof value, filled.c_str());
  ++substitutions;
  return *this;
}

Property& Property::sub(char c) {
  const char text[2] = {c, '\0'};
  return sub(text);
}

Property& Property::sub(int number) { return sub(std::to_string(number).c_str()); }
Property& Property::sub(unsigned int number) { return sub(std::to_string(number).c_str()); }
Property& Property::sub(unsigned long number) { return sub(static_cast<unsigned int>(number)); }
Property& Property::sub(const unsigned char* text) { return sub(reinterpret_cast<const char*>(text)); }

void Property::appendTo(char* buffer, size_t size, bool lineEnd) const {
  if (null || buffer == nullptr || size == 0) return;
  const size_t used = strnlen(buffer, size);
  if (used >= size) return;  // no terminator within the buffer: leave it
  std::string text = value;
  if (lineEnd) text += '\n';
  // With size 10 and "abc" present, 7 bytes remain: up to 6 characters and the terminator. The
  // line end is last, so it is the first to be cut.
  copyCut(buffer + used, size - used, text.c_str());
}

void Property::cat(char* buffer) {
  // There is no size to check here: the caller's buffer must be terminated and have room for the
  // value, a line end and the terminator.
  if (!null && buffer != nullptr) {
    std::strcat(buffer, value);
    std::strcat(buffer, "\n");
  }
  delete this;
}

void Property::catnoln(char* buffer) {
  if (!null && buffer != nullptr) std::strcat(buffer, value);
  delete this;
}

void Property::write(char* buffer) {
  if (!null && buffer != nullptr) std::strcpy(buffer, value);
  delete this;
}

void Property::cat(char* buffer, size_t size) {
  appendTo(buffer, size, true);
  delete this;
}

void Property::catnoln(char* buffer, size_t size) {
  appendTo(buffer, size, false);
  delete this;
}

void Property::write(char* buffer, size_t size) {
  if (!null && buffer != nullptr && size > 0) copyCut(buffer, size, value);
  delete this;
}

// fprint does the deleting, so a delete here would be a second one.
void Property::print() { fprint(stdout); }

void Property::fprint(FILE* stream) {
  if (stream != nullptr) std::fprintf(stream, "%s\n", null ? "(null)" : value);
  delete this;
}

void Property::fprintnoln(FILE* stream) {
  if (stream != nullptr) {
    std::fputs(null ? "(null)" : value, stream);
    std::fflush(stream);
  }
  delete this;
}

Property* Property::clone() const {
  Property* copy = new Property(*this);
  // The copied text may be filled from "{0}" again.
  copy->substitutions = 0;
  return copy;
}

STOR_NAMESPACE_END
