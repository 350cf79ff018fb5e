// File existence, the two small configuration files and the paths below the
// installation root named by the environment.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemPaths.h"

namespace {

constexpr const char* kRootVariable = "trovane";

class File {
 public:
  explicit File(const std::string& path) : f_(fopen(path.c_str(), "r")) {}
  ~File() {
    if (f_ != nullptr) fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  FILE* get() const { return f_; }

 private:
  FILE* f_;
};

// Copies the text into the caller's buffer when it fits with its terminator;
// otherwise leaves an empty text and returns 3.
KyvReturnCode copyFitting(const std::string& text, char* buffer, uint32_t length) {
  if (buffer == nullptr) return KYV_BAD_ARGUMENT;
  if (text.size() >= length) {
    if (length > 0) buffer[0] = '\0';
    return KYV_BAD_ARGUMENT;
  }
  memcpy(buffer, text.c_str(), text.size() + 1);
  return KYV_SUCCESS;
}

KyvReturnCode rootPath(const char* below, char* buffer, uint32_t length) {
  if (buffer == nullptr) return KYV_BAD_ARGUMENT;
  const char* root = getenv(kRootVariable);
  if (root == nullptr) {
    if (length > 0) buffer[0] = '\0';
    return KYV_BAD_ARGUMENT;
  }
  return copyFitting(std::string(root) + below, buffer, length);
}

}  // namespace

extern "C" {

int KyvFileExists(const char* path, uint64_t* size) {
  if (path == nullptr) return 0;
  struct stat st {};
  if (stat(path, &st) != 0) return 0;
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return 1;
}

KyvReturnCode KyvGetRefreshInterval(uint32_t* interval) {
  if (interval == nullptr) return KYV_BAD_ARGUMENT;
  *interval = 0;
  std::string path = CIM_NS::systemPath("/usr/Brevlan/config/") + "qelProvider.conf";
  if (!KyvFileExists(path.c_str(), nullptr)) return KYV_FAILURE;
  File file(path);
  if (file.get() == nullptr) return KYV_FAILURE;
  char line[512];
  if (fgets(line, sizeof line, file.get()) == nullptr) return KYV_SUCCESS;
  const char* equals = strchr(line, '=');
  if (equals == nullptr) return KYV_SUCCESS;
  // atoi's reading (blanks, sign, digits), kept to 32 bits as the C library does.
  *interval = static_cast<uint32_t>(static_cast<int32_t>(strtol(equals + 1, nullptr, 10)));
  return KYV_SUCCESS;
}

KyvReturnCode KyvGetProductVersion(char* buffer, uint8_t length) {
  if (buffer == nullptr) return KYV_FAILURE;
  File file(CIM_NS::systemPath("/etc/KYV-Talvik/trovane.conf"));
  if (file.get() == nullptr) return KYV_FAILURE;
  // Four reads of at most 79 characters: the fourth line, or the last one
  // read when the file is shorter.
  char line[512] = {};
  for (int i = 0; i < 4; ++i) {
    if (fgets(line, 80, file.get()) == nullptr) break;
  }
  char* newline = static_cast<char*>(memchr(line, '\n', 256));
  if (newline != nullptr) *newline = '\0';
  if (length == 0) return KYV_SUCCESS;
  // The caller's buffer always ends with a terminator; a longer text is cut.
  const size_t kept = strnlen(line, length - 1u);
  memcpy(buffer, line, kept);
  memset(buffer + kept, 0, length - kept);
  return KYV_SUCCESS;
}

KyvReturnCode KyvGetenv(const char* name, uint32_t length, char* buffer) {
  if (name == nullptr || buffer == nullptr) return KYV_BAD_ARGUMENT;
  const char* value = getenv(name);
  if (value == nullptr) return KYV_FAILURE;
  return copyFitting(value, buffer, length);
}

KyvReturnCode KyvGetLogInfoPath(char* buffer, uint32_t length) { return rootPath("", buffer, length); }
KyvReturnCode KyvGetBinPath(char* buffer, uint32_t length) { return rootPath("/bin/", buffer, length); }
KyvReturnCode KyvGetConfPath(char* buffer, uint32_t length) { return rootPath("/config/", buffer, length); }
KyvReturnCode KyvGetLogPath(char* buffer, uint32_t length) { return rootPath("/log/", buffer, length); }
KyvReturnCode KyvGetGUIConfPath(char* buffer, uint32_t length) {
  return rootPath("/Web_Server/TOMCAT/webapps/trovaneManager/config/", buffer, length);
}

KyvReturnCode KyvRegisterCBorSigHndl(uint32_t, void*) { return KYV_SUCCESS; }

}  // extern "C"
