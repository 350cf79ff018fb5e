/*
 * Draws kernel random bytes 64 at a time, maps the usable ones to letters and digits until the
 * password is full, and wipes the text through the same helper that the device tasks use for their
 * requests.
 */
#include "rezapi/commands/devices/ScsiAtaOneTimePassword.h"

#include <errno.h>
#include <string.h>
#include <sys/random.h>

#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;
// Bytes at or above this would favour the first letters.
constexpr unsigned kUnbiasedLimit = 256 - 256 % kAlphabetSize;

bool fillRandom(unsigned char* out, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t n = getrandom(out + filled, size - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    filled += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AtaOneTimePassword::AtaOneTimePassword() {
  unsigned char pool[64];
  int length = 0;
  while (length < kLength) {
    if (!fillRandom(pool, sizeof pool)) {
      // The destructor does not run for an object whose constructor throws, so the characters
      // chosen so far are wiped here.
      rezWipeSecret(text_, sizeof text_);
      faos_Throw(REZ_STS_GENERAL_FAILURE, "AtaOneTimePassword");
    }
    for (size_t i = 0; i < sizeof pool && length < kLength; ++i) {
      // 62 goes four times into 248, so bytes 248 to 255 are dropped: 247 gives '9', while 250
      // would have given 'C' a fifth chance.
      if (pool[i] < kUnbiasedLimit) text_[length++] = kAlphabet[pool[i] % kAlphabetSize];
    }
  }
  text_[kLength] = '\0';
  rezWipeSecret(pool, sizeof pool);
}

AtaOneTimePassword::~AtaOneTimePassword() { rezWipeSecret(text_, sizeof text_); }

void rezWipeSecret(void* buffer, unsigned long size) { explicit_bzero(buffer, size); }

STOR_NAMESPACE_END
