/*
 * Lets a client move files through a staging directory by method calls: create empty files, append
 * Base64 chunks, read a file back as Base64, and delete files or a whole subdirectory. A client
 * first creates a file, uses the returned path in each later call, and deletes it at the end.
 * Names are resolved by the staging helpers into open descriptors, and creating, writing and
 * unlinking work on those descriptors instead of on the path again. The routines share no state
 * but the files themselves; failures are logged here and mostly answered with REZIF_FAIL.
 */
#include "CIM_Providers/access/routines/FileRoutines.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/access/routines/OutArguments.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/staging/StagedFileContent.h"
#include "CIM_Providers/access/staging/StagedPaths.h"
#include "CIM_Providers/access/staging/StagingDirectory.h"
#include "CIM_Providers/framework/values/Base64.h"
#include "RaidLib/Util/SystemPaths.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Upper bound on the staging numbers RezifExCreateFile tries when names are already taken.
constexpr int kNameAttempts = 21;
// Access for the owner alone, less whatever the process umask removes.
constexpr mode_t kStagedFileMode = 0700;
// O_EXCL makes an existing name fail with EEXIST instead of opening it, which the retry in
// RezifExCreateFile relies on, and O_NOFOLLOW refuses a symbolic link as the last component.
// Read-only is enough because the file is created empty and its descriptor is not used further.
constexpr int kNewFileFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_RDONLY | O_CLOEXEC;

// Traces the routine's entry and, unless told not to, its exit.
class RoutineTrace {
 public:
  explicit RoutineTrace(const char* routine) : routine_(routine) {
    KyvTrace(("Entering QelREZIfExecute::" + routine_ + "()").c_str());
  }
  // The exit line comes from the destructor, so each early return is traced without a line of its
  // own.
  ~RoutineTrace() {
    if (traceExit_) KyvTrace(("Exiting QelREZIfExecute::" + routine_ + "()").c_str());
  }
  // For the paths that must end without the exit line, or that write it themselves.
  void withoutExit() { traceExit_ = false; }

 private:
  std::string routine_;
  bool traceExit_ = true;
};

// Makes one empty file in the directory; errno tells why not.
bool makeEmptyFile(int directory, const std::string& name) {
  UniqueFd file(::openat(directory, name.c_str(), kNewFileFlags, kStagedFileMode));
  return file.valid();
}

// Logs the current errno, so it must be called before anything else can change it; a caller whose
// failure set no errno assigns one first.
_REZIF_Return creationFailed(const std::string& path) {
  KyvLogMsg(KYV_LOG_ERROR, "File creation failed with code %x for file %s", errno, path.c_str());
  return REZIF_FAIL;
}

// The client's in-argument text, or false after the routine's line.
bool mandatoryText(const CIMMethodParam& in, const char* name, const char* missingLine, std::string& value) {
  if (readStringArgument(in, name, value) == ArgumentRead::Found) return true;
  KyvLogMsg(KYV_LOG_ERROR, "%s", missingLine);
  return false;
}

// Bytes that the padding of a Base64 text stands for.
uint32_t paddingBytes(const std::string& text) {
  uint32_t padding = 0;
  for (size_t i = text.size(); i > 0 && padding < 2 && text[i - 1] == '='; --i) ++padding;
  return padding;
}

// The staged file's bytes as Base64; the routine's code otherwise.
enum class Fetch { Done, NotStaged, TooLarge, Unreadable, Unencoded };

// Opens, reads and encodes in turn, with one result per step that can fail, so that each routine
// can log its own words. The size is the count of raw bytes, not the length of the text; use size
// and text only after Done.
Fetch fetchStagedFile(const std::string& fileName, uint32_t& size, std::string& text) {
  StagedEntry entry;
  if (!openStagedFile(fileName, O_RDONLY, entry)) return Fetch::NotStaged;
  std::vector<unsigned char> bytes;
  switch (readWholeFile(entry.fd.get(), bytes)) {
    case ContentRead::Read:
      break;
    case ContentRead::TooLarge:
      return Fetch::TooLarge;
    case ContentRead::Failed:
      return Fetch::Unreadable;
  }
  size = static_cast<uint32_t>(bytes.size());
  const unsigned char none = 0;
  // data() of an empty vector may be null, so an empty file passes the address of a dummy byte
  // with size 0.
  if (b64Encode(bytes.empty() ? &none : bytes.data(), size, text) != 0) return Fetch::Unencoded;
  return Fetch::Done;
}

// The lines a routine logs when a fetch fails (the file's name and errno
// are their arguments).
struct FetchLines {
  KyvLogLevel level;
  const char* notStaged;
  const char* tooLarge;
  const char* unreadable;
};

// Each line is a format that gets the file name and then errno. A line may use fewer of them, as
// surplus arguments are ignored, but it must keep that order and those types.
const FetchLines kReadFileLines = {KYV_LOG_ERROR, "Failed to stat file %s code %x", "Failed to stat file %s code %x",
                                   "Failed to open file %s code %x"};
const FetchLines kGetFileLines = {KYV_LOG_DEBUG, "Failed to open file %s", "Memory allocation failed",
                                  "Failed to open file %s"};

// True when the text is there; else logs the routine's line.
bool fetched(Fetch result, const std::string& fileName, const FetchLines& lines) {
  const char* line = nullptr;
  switch (result) {
    case Fetch::Done:
      return true;
    case Fetch::NotStaged:
      line = lines.notStaged;
      break;
    case Fetch::TooLarge:
      line = lines.tooLarge;
      break;
    case Fetch::Unreadable:
      line = lines.unreadable;
      break;
    // Logs nothing, as FetchLines has no text for a failed encoding; the caller still answers
    // REZIF_FAIL.
    case Fetch::Unencoded:
      return false;
  }
  const int error = errno;
  KyvLogMsg(lines.level, line, fileName.c_str(), error);
  return false;
}

}  // namespace

_REZIF_Return RezifExCreateFile(const CIMObjectPath&, const CIMMethodParam&, CIMMethodParam& out) {
  RoutineTrace trace("RezifExCreateFile");
  std::string stagingPath;
  UniqueFd staging = openStagingDirectory(stagingPath);
  // There is no staging path to report when the directory could not be opened, so the log names
  // the temporary directory.
  if (!staging.valid()) return creationFailed(systemPath("/tmp"));
  std::string fixedPath;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // A fresh number is taken on each attempt, so a name that was already in use is not tried
    // twice in a row.
    const std::string name = "KYV" + std::to_string(nextStagingNumber());
    fixedPath = stagingPath + "/" + name;
    KyvLogMsg(KYV_LOG_DEBUG, "Trying to create file %s", fixedPath.c_str());
    if (makeEmptyFile(staging.get(), name)) {
      addOutArgument(out, "fileName", PDT_STRING, fixedPath);
      return REZIF_SUCCESS;
    }
    // Only a taken name is worth another attempt; other errors, such as a full disk, would meet
    // the next name too. The last path tried is the one logged below.
    if (errno != EEXIST) break;
  }
  return creationFailed(fixedPath);
}

// Creates one new subdirectory and in it an empty file for each requested name, and answers the
// full paths in the order of the request. The subdirectory keeps the client's names from meeting
// files of other calls.
_REZIF_Return RezifExCreateSequencedFiles(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  RoutineTrace trace("RezifExCreateSequencedFiles");
  std::vector<std::string> names;
  if (readStringListArgument(in, "fwFileNames", names) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "fwFileNames in empty, which is a mandatory field");
    return REZIF_FAIL;
  }
  // Names are checked before anything is made: a refused call leaves nothing.
  for (const std::string& name : names) {
    if (isPlainBaseName(name)) continue;
    // The name check is no system call and sets no errno, so one is supplied for the log line.
    errno = EINVAL;
    return creationFailed(name);
  }
  std::string stagingPath;
  UniqueFd staging = openStagingDirectory(stagingPath);
  if (!staging.valid()) return creationFailed(systemPath("/tmp"));
  std::string hostDirectory = systemPath(stagingPath + "/KYVXXXXXX");
  // mkdtemp replaces the six X characters in place, hence the pointer into the writable string,
  // and creates the directory under that unique name.
  if (mkdtemp(&hostDirectory[0]) == nullptr) return creationFailed(hostDirectory);
  // Only the last component is taken from the host path. Joined to stagingPath again, it gives the
  // path without the systemPath mapping, the form the staging helpers and the client use.
  const std::string directoryName = hostDirectory.substr(hostDirectory.rfind('/') + 1);
  StagedEntry directory;
  if (!openStagingSubdirectory(stagingPath + "/" + directoryName, directory)) return creationFailed(hostDirectory);
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    const std::string fixedPath = directory.fixedPath + "/" + name;
    KyvLogMsg(KYV_LOG_DEBUG, "Trying to create file %s", fixedPath.c_str());
    // A name that appears twice in the list fails here the second time with EEXIST, and the call
    // ends with REZIF_FAIL.
    if (!makeEmptyFile(directory.fd.get(), name)) return creationFailed(fixedPath);
    paths.push_back(fixedPath);
  }
  addOutArray(out, "fileNames", PDT_STRING_ARRAY, paths);
  return REZIF_SUCCESS;
}

// Appends one decoded chunk to a staged file, so a large file is sent in several calls. Arguments,
// sizes and the Base64 text are checked before the file is opened, so a bad chunk leaves it
// untouched.
_REZIF_Return RezifExAppendFile(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  RoutineTrace trace("RezifExAppendFile");
  std::string fileName;
  std::string stream;
  uint32_t dataSize = 0;
  if (!mandatoryText(in, "fileName", "FileName is empty, it is a mandatory field", fileName)) return REZIF_FAIL;
  KyvLogMsg(KYV_LOG_DEBUG, "fileName = %s", fileName.c_str());
  if (!mandatoryText(in, "dataStream", "dataStream is empty, it is a mandatory field", stream)) return REZIF_FAIL;
  KyvLogMsg(KYV_LOG_DEBUG, "dataStream.size() = %d", static_cast<int>(stream.size()));
  if (readUint32Argument(in, "dataSize", dataSize) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "dataSize is empty, it is a mandatory field");
    return REZIF_FAIL;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "dataSize = %d", static_cast<int>(dataSize));
  // From here on a failure leaves no exit line, and success writes it by hand at the end.
  trace.withoutExit();
  uint32_t bufferSize = 0;
  if (getDataLength(stream, bufferSize) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to calculate buffer size");
    return REZIF_FAIL;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "getDataLength( dataStream.c_str(), bufferSize ) : bufferSize = %d",
            static_cast<int>(bufferSize));
  // Only the bytes the text carries count: none of its padding.
  if (dataSize > bufferSize - paddingBytes(stream)) {
    KyvLogMsg(KYV_LOG_ERROR, "Data size mismatch");
    return REZIF_FAIL;
  }
  // nothrow turns a lack of memory into a null pointer that can be answered, where plain new would
  // throw. The extra byte keeps the array from being empty when the length is 0.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bufferSize + 1]);
  if (buffer == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Insufficient memory !!!");
    return REZIF_FAIL;
  }
  if (b64Decode(stream, buffer.get(), bufferSize) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to decode the base64 encoded datastream");
    return REZIF_FAIL;
  }
  StagedEntry entry;
  // O_APPEND places the data at the current end of the file, so chunks end up in the order of the
  // calls.
  if (!openStagedFile(fileName, O_WRONLY | O_APPEND, entry)) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to open file : %s", fileName.c_str());
    return REZIF_FAIL;
  }
  // A file that could no longer be read back is not grown; it keeps its size.
  if (!staysFetchable(entry.fd.get(), dataSize) || !writeWholeBuffer(entry.fd.get(), buffer.get(), dataSize)) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to write file : %s code %x", fileName.c_str(), errno);
    return REZIF_FAIL;
  }
  KyvTrace("Exiting QelREZIfExecute::RezifExAppendFile()");
  return REZIF_SUCCESS;
}

_REZIF_Return RezifExReadFile(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  RoutineTrace trace("RezifExReadFile");
  std::string fileName;
  if (!mandatoryText(in, "fileName", "FileName is empty, it is a mandatory field", fileName)) return REZIF_FAIL;
  uint32_t size = 0;
  std::string text;
  if (!fetched(fetchStagedFile(fileName, size, text), fileName, kReadFileLines)) return REZIF_FAIL;
  // An empty text counts as a failed encoding here, while RezifExGetFile passes it on to the
  // client.
  if (text.empty()) {
    trace.withoutExit();
    KyvLogMsg(KYV_LOG_ERROR, "Failed to encode binary data");
    return REZIF_FAIL;
  }
  addOutArgument(out, "dataString", PDT_STRING, text);
  addOutArgument(out, "dataSize", PDT_UINT32, size);
  return REZIF_SUCCESS;
}

// Fetches the same content as RezifExReadFile under another contract: the argument is "FileName",
// its absence is answered with REZIF_INVALID_PARAM, the results are "FileSize" and "FileBuffer",
// and failures are logged at debug level.
_REZIF_Return RezifExGetFile(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetFile Enter");
  std::string fileName;
  if (readStringArgument(in, "FileName", fileName) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for File name");
    return REZIF_INVALID_PARAM;
  }
  uint32_t size = 0;
  std::string text;
  if (!fetched(fetchStagedFile(fileName, size, text), fileName, kGetFileLines)) return REZIF_FAIL;
  addOutArgument(out, "FileSize", PDT_UINT32, size);
  addOutArgument(out, "FileBuffer", PDT_STRING, text);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExGetFile Exit");
  return REZIF_SUCCESS;
}

namespace {

_REZIF_Return deletionFailed(const std::string& path) {
  KyvLogMsg(KYV_LOG_ERROR, "File deletion failed with code %x for file %s", errno, path.c_str());
  return REZIF_FAIL;
}

_REZIF_Return deleteStagedFile(const std::string& fileName) {
  KyvLogMsg(KYV_LOG_DEBUG, "Trying to delete file %s", fileName.c_str());
  StagedEntry entry;
  // Opening resolves the client's name into the parent's descriptor and the bare entry name, which
  // unlinkat then uses, so the path is not looked up a second time.
  if (!openStagedFile(fileName, O_RDONLY, entry)) return deletionFailed(fileName);
  if (unlinkat(entry.parent.get(), entry.name.c_str(), 0) != 0) return deletionFailed(fileName);
  return REZIF_SUCCESS;
}

// Removes an entry as remove() would: a file, or an empty directory.
bool removeEntry(int directory, const char* name) {
  if (unlinkat(directory, name, 0) == 0) return true;
  // Linux reports EISDIR when a directory is unlinked like a file, and the second call then
  // removes it as a directory. One that still has entries fails, and its errno remains for the
  // caller's log line.
  return errno == EISDIR && unlinkat(directory, name, AT_REMOVEDIR) == 0;
}

// Empties one level of a staging subdirectory and then removes it. It does not descend: a nested
// directory goes only if it is empty.
_REZIF_Return deleteStagingSubdirectory(const std::string& fileName) {
  StagedEntry directory;
  const bool opened = openStagingSubdirectory(fileName, directory);
  KyvLogMsg(KYV_LOG_DEBUG, "dirname = %s", opened ? (directory.fixedPath + "/").c_str() : fileName.c_str());
  if (!opened) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to open directory : %s", fileName.c_str());
    return REZIF_FAIL;
  }
  std::vector<std::string> names;
  // The names are collected before the first deletion, so the listing is not affected by entries
  // disappearing.
  if (!listEntries(directory.fd.get(), names)) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to open directory : %s", fileName.c_str());
    return REZIF_FAIL;
  }
  for (const std::string& name : names) {
    const std::string entryPath = directory.fixedPath + "/" + name;
    KyvLogMsg(KYV_LOG_DEBUG, "Deleting file %s", entryPath.c_str());
    // The first entry that cannot be removed ends the call; entries after it and the directory
    // itself stay.
    if (!removeEntry(directory.fd.get(), name.c_str())) return deletionFailed(entryPath);
  }
  // AT_REMOVEDIR takes only an empty directory, so this has to follow the loop.
  unlinkat(directory.parent.get(), directory.name.c_str(), AT_REMOVEDIR);
  return REZIF_SUCCESS;
}

}  // namespace

_REZIF_Return RezifExDeleteFile(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  RoutineTrace trace("RezifExDeleteFile");
  std::string fileName;
  bool isDirectory = false;
  if (!mandatoryText(in, "fileName", "FileName is Empty, it is a mandatory field", fileName)) return REZIF_FAIL;
  // The flag is mandatory, since it alone selects between deleting one file and deleting a
  // subdirectory with its entries.
  if (readBoolArgument(in, "isDirectory", isDirectory) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_ERROR, "FileType is Empty, it is a mandatory field");
    return REZIF_FAIL;
  }
  return isDirectory ? deleteStagingSubdirectory(fileName) : deleteStagedFile(fileName);
}

ACCESS_NAMESPACE_END
