#pragma once
// A fuzz input read front to back: bytes, little-endian numbers and words (a
// length byte and that many bytes). Past the end every read gives zeros or
// what is left, so a target never has to check the length first.

#include <cstddef>
#include <cstdint>
#include <string>

class LengthPrefixedInput {
 public:
  LengthPrefixedInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint64_t number() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
    return value;
  }
  std::string word() {
    const size_t length = byte();
    std::string text;
    while (text.size() < length && !empty()) text += static_cast<char>(byte());
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
