/* The basic-authentication exit of the real object manager run
 * (scripts/realom.sh), for tests only: any non-empty user name with the
 * run's password, which the run makes anew and hands over in
 * REALOM_PASSWORD. Without that variable nobody is admitted. The admitted
 * name becomes the request's principal, so the checks can send requests
 * as root and as a plain user. */
#include <stdlib.h>
#include <string.h>

__attribute__((visibility("default"))) int _sfcBasicAuthenticate(char *user, char *password) {
  const char *expected = getenv("REALOM_PASSWORD");
  if (expected == NULL || *expected == '\0') return 0;
  if (user == NULL || *user == '\0' || password == NULL) return 0;
  return strcmp(password, expected) == 0;
}
