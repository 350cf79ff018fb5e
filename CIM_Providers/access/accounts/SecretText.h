#pragma once
// Text that must not outlive its use (a password): its bytes are wiped
// before the memory is released, and it never grows, so no copy is left
// behind in freed memory.

#include <string.h>

#include <cstddef>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

class SecretText {
 public:
  // Room for `capacity` characters and a terminator, reserved at once.
  explicit SecretText(size_t capacity) : bytes_(capacity + 1, '\0') {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { explicit_bzero(bytes_.data(), bytes_.size()); }

  // False when the text is full.
  bool append(char c) {
    if (length_ + 1 >= bytes_.size()) return false;
    bytes_[length_++] = c;
    return true;
  }
  const char* c_str() const { return bytes_.data(); }
  size_t size() const { return length_; }

 private:
  std::vector<char> bytes_;
  size_t length_ = 0;
};

ACCESS_NAMESPACE_END
