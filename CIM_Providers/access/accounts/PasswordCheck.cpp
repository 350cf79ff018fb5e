/*
 * Takes a user's hash from passwd, follows the "x" marker into shadow, then recomputes the hash
 * from the offered password and compares the two. Each failed step returns false, so an unreadable
 * database or an unknown user counts as a mismatch. The file texts and the field sit in WipedText,
 * whose destructor clears them on whichever return path is taken.
 */
#include "CIM_Providers/access/accounts/PasswordCheck.h"

#include <crypt.h>
#include <string.h>

#include <memory>

#include "CIM_Providers/access/accounts/ShadowDatabase.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr size_t kLargestDatabase = 16u * 1024 * 1024;

// Wipes a text that held a hash before it is released.
struct WipedText {
  std::string text;
  ~WipedText() {
    if (!text.empty()) explicit_bzero(&text[0], text.size());
  }
};

bool isUsableHash(const std::string& hash) { return !hash.empty() && hash[0] != '!' && hash[0] != '*'; }

}  // namespace

bool sameSecret(const char* a, size_t aLength, const char* b, size_t bLength) {
  unsigned char difference = aLength == bLength ? 0 : 1;
  const size_t length = aLength < bLength ? aLength : bLength;
  for (size_t i = 0; i < length; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool passwordMatches(const std::string& user, const char* password) {
  if (password == nullptr) return false;
  WipedText passwd;
  WipedText field;
  if (!readDatabase("/etc/passwd", kLargestDatabase, passwd.text) ||
      !findPasswordField(passwd.text, user, field.text))
    return false;
  if (field.text == "x") {
    WipedText shadow;
    field.text.clear();
    if (!readDatabase("/etc/shadow", kLargestDatabase, shadow.text) ||
        !findPasswordField(shadow.text, user, field.text))
      return false;
  }
  if (!isUsableHash(field.text)) return false;
  std::unique_ptr<crypt_data> scratch(new crypt_data());
  // The stored hash is also the setting: crypt_r takes the method and salt from its start. A
  // failure shows as null or as a text beginning with "*", so both are ruled out before the
  // comparison.
  const char* computed = crypt_r(password, field.text.c_str(), scratch.get());
  const bool matches = computed != nullptr && computed[0] != '*' &&
                       sameSecret(computed, strlen(computed), field.text.data(), field.text.size());
  explicit_bzero(scratch.get(), sizeof(crypt_data));
  return matches;
}

ACCESS_NAMESPACE_END
