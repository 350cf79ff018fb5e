/*
 * Reads an account database whole into memory and finds one user's second field in it. Callers run
 * readDatabase first and hand its text to findPasswordField, which works purely on that string.
 */
#include "CIM_Providers/access/accounts/ShadowDatabase.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CIM_Providers/access/staging/StagedFileContent.h"
#include "CIM_Providers/access/staging/UniqueFd.h"
#include "RaidLib/Util/SystemPaths.h"

ACCESS_NAMESPACE_BEGIN

bool findPasswordField(const std::string& database, const std::string& user, std::string& field) {
  // A first field cannot contain a separator, so such names are refused up front; an empty name
  // would otherwise match a line that starts with ":".
  if (user.empty() || user.find(':') != std::string::npos || user.find('\n') != std::string::npos) return false;
  for (size_t start = 0; start < database.size();) {
    size_t end = database.find('\n', start);
    if (end == std::string::npos) end = database.size();
    const size_t nameEnd = database.find(':', start);
    if (nameEnd != std::string::npos && nameEnd < end && database.compare(start, nameEnd - start, user) == 0 &&
        nameEnd - start == user.size()) {
      const size_t fieldEnd = database.find(':', nameEnd + 1);
      if (fieldEnd == std::string::npos || fieldEnd > end) return false;
      field = database.substr(nameEnd + 1, fieldEnd - nameEnd - 1);
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool readDatabase(const char* fixedPath, size_t limit, std::string& text) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link as
  // the last path component. The fstat below then checks type and size on the opened descriptor,
  // not on the path.
  UniqueFd file(::open(systemPath(fixedPath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || static_cast<size_t>(status.st_size) > limit)
    return false;
  std::vector<unsigned char> bytes;
  if (readWholeFile(file.get(), bytes) != ContentRead::Read) return false;
  text.assign(bytes.begin(), bytes.end());
  // The copy in the vector holds hashes: it is wiped before release.
  explicit_bzero(bytes.data(), bytes.size());
  return true;
}

ACCESS_NAMESPACE_END
