#pragma once
// A fresh random ATA security password for one erase: 32 letters and digits
// from the kernel's random source, wiped from memory when the object ends.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class AtaOneTimePassword {
 public:
  static constexpr int kLength = 32;

  // Throws 6 when the random source cannot be read.
  AtaOneTimePassword();
  ~AtaOneTimePassword();
  AtaOneTimePassword(const AtaOneTimePassword&) = delete;
  AtaOneTimePassword& operator=(const AtaOneTimePassword&) = delete;

  const char* text() const { return text_; }

 private:
  char text_[kLength + 1] = {};
};

// Overwrites a buffer that held a secret, in a way the compiler keeps.
void rezWipeSecret(void* buffer, unsigned long size);

STOR_NAMESPACE_END
