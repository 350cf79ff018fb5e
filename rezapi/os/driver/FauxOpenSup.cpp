/*
 * Finds controllers, repairs their device nodes, and opens and closes the channel through which a
 * context talks to the driver. Enumeration tries names from a start index, while an open starts
 * from a name given by the caller; both build the /dev path, let faux_CheckDeviceNode match the
 * node to the driver, open it and read the adapter's data with FIBs sent straight to the
 * descriptor. An open also takes the adapter lock and hands the channel record to the context,
 * which the later driver queries use. Closing undoes both.
 */
#include "rezapi/os/driver/FauxOpenSup.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/sync/CAdapterLockHandler.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/os/trace/RezThrow.h"

extern "C" {
const unsigned int faux_oemtype = REZ_OEM_GENERIC;

// The buffer needs room for 4 characters, three letters and the terminator. A null buffer is
// handed back untouched.
REZ_EXPORT char* RezUxGetDeviceNamePrefix(char* buf) {
  if (buf == nullptr) return buf;
  snprintf(buf, 4, "%s", STORLIB_NS::fauxDeviceNamePrefix(faux_oemtype));
  return buf;
}
}

STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kDevPrefixLength = 8;  // "/dev/kes"
constexpr int kMaxScsiHosts = 128;
constexpr size_t kLineChars = 79;

// The lines of a text as fgets with an 80-byte buffer would hand them out:
// pieces of at most 79 characters.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t stop = end == std::string::npos ? text.size() : end + 1;
    // The newline counts towards the 79. A line of 100 characters plus its newline comes out as
    // two pieces, 79 and 22 long.
    if (stop - start > kLineChars) stop = start + kLineChars;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

void unlinkNode(const char* devPath) { osDriver().unlink(systemPath(devPath).c_str()); }

// The SCSI host numbers below kMaxScsiHosts worth probing, in ascending
// order: those that /sys/class/scsi_host lists, or every number when it
// cannot be listed. A machine has a few hosts, and a controller that is not
// there would otherwise cost a probe of every number.
std::vector<int> scsiHostCandidates() {
  std::vector<int> hosts;
  std::vector<std::string> names;
  if (!fauxListDirectory("/sys/class/scsi_host", names)) {
    for (int h = 0; h < kMaxScsiHosts; ++h) hosts.push_back(h);
    return hosts;
  }
  for (const std::string& name : names) {
    // Leaves names of 5 to 7 characters, that is "host" and one to three more.
    if (name.compare(0, 4, "host") != 0 || name.size() == 4 || name.size() > 7) continue;
    const int h = atoi(name.c_str() + 4);
    // Only the names the probe would build ("host7", not "host07").
    if (isdigit(static_cast<unsigned char>(name[4])) && h < kMaxScsiHosts &&
        name.compare(4, std::string::npos, std::to_string(h)) == 0) {
      hosts.push_back(h);
    }
  }
  // Callers count matching hosts in this order, so it has to be numeric and not the directory's:
  // as text, "host10" would come before "host2".
  std::sort(hosts.begin(), hosts.end());
  hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
  return hosts;
}

// Finds the SCSI host of the n-th controller of the driver. False when the
// check has to end here (the node may have been removed).
bool findHostNumber(const char* devPath, int n, FAUX_COMM_CONTEXT* comm) {
  std::vector<std::string> names;
  std::string driverName;
  // A PCI driver entry whose name contains the driver's name selects the sysfs search; without one
  // the search falls back to /proc/scsi.
  if (fauxListDirectory("/sys/bus/pci/drivers", names)) {
    for (const std::string& name : names) {
      if (name.find(REZ_DRIVER_NAME) != std::string::npos) {
        driverName = name;
        break;
      }
    }
  }
  if (!driverName.empty()) {
    int matches = 0;
    for (int h : scsiHostCandidates()) {
      char path[96];
      snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/proc_name", h);
      if (!fauxPathExists(path)) continue;
      std::string text;
      // An unreadable proc_name ends the check but leaves the node in place, since nothing is
      // known about the controller.
      if (!fauxReadFile(path, kLineChars, text)) {
        printf("\nfaux_CheckDeviceNode() - return #1\n");
        return false;
      }
      std::string line = textLines(text).empty() ? std::string() : textLines(text).front();
      // Only the start of the line has to match, so the newline after the name does no harm. An
      // empty file never matches.
      if (line.compare(0, driverName.size(), driverName) != 0) continue;
      // n counts from 0. If hosts 2 and 5 belong to the driver, n = 0 stops at host 2 and n = 1 at
      // host 5.
      if (++matches == n + 1) {
        comm->hostNumber = h;
        return true;
      }
    }
    // Fewer than n + 1 controllers exist, so the node stands for nothing. With it gone a later
    // open fails with ENOENT, which ends the enumeration.
    unlinkNode(devPath);
    return false;
  }

  names.clear();
  // Without /proc/scsi there is nothing to check against: the host number stays as it was and the
  // node check goes on.
  if (!fauxListDirectory("/proc/scsi", names)) return true;
  std::string entry;
  for (const std::string& name : names) {
    if (name.find(REZ_DRIVER_NAME) != std::string::npos) {
      entry = name;
      break;
    }
  }
  if (entry.empty()) return false;
  int base = 0;
  // Looks for the lowest host number below 16 and treats the controllers as numbered on from
  // there: with entries 3 and 4, n = 1 gives host 4. If none is found base ends at 16.
  for (; base < 16; ++base) {
    if (fauxPathExists("/proc/scsi/" + entry + "/" + std::to_string(base))) break;
  }
  if (!fauxPathExists("/proc/scsi/" + entry + "/" + std::to_string(base + n))) {
    unlinkNode(devPath);
    return false;
  }
  comm->hostNumber = base + n;
  return true;
}

// The major number of the driver's "kes" line in /proc/devices; -1 when none.
int driverMajor() {
  std::string text;
  if (!fauxReadFile(REZ_PROC_DEVICES, 1 << 16, text)) return -1;
  int major = -1;
  for (const std::string& line : textLines(text)) {
    // atoi skips the leading blanks and stops after the number, so a line such as "250 kes" gives
    // 250. If several lines match, the last one counts.
    if (line.find(REZ_DRIVER_DEVICE_NAME) != std::string::npos) major = atoi(line.c_str());
  }
  return major;
}

// Sends one FIB of the enumeration straight to the driver.
bool sendDirectFib(int fd, uint32_t stateFlags, uint16_t command, _FIB* fib) {
  // Clears the start of the FIB before each use, because callers reuse one buffer for several
  // commands. The answer comes back in the same FIB, and a failure is returned rather than thrown
  // so that the caller can decide how much it matters.
  memset(fib, 0, FIB_SMALL_SIZE);
  setFibStateFlags(fib, stateFlags);
  setFibCommand(fib, command);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, 4);
  setFibFibSize(fib, FIB_SMALL_SIZE);
  setFibHostWord(fib, 0);
  int rc = osDriver().ioctl(fd, REZCTL_SENDFIB, fib);
  RezUxDbgFilePrintf(FAUX_IOCTL, 3, "-- FIB %u sent directly on fd=%d: %s\n", command, fd, rc == 0 ? "passed" : "failed");
  return rc == 0;
}

}  // namespace

const char* fauxDeviceNamePrefix(unsigned int oemType) {
  switch (oemType) {
    case REZ_OEM_GENERIC:
      return "kes";
    case REZ_OEM_RUVO:
      return "oru";
    case REZ_OEM_ZO:
      return "zon";
    default:
      // An empty prefix makes faux_IsAdapterNameValid refuse every name.
      return "";
  }
}

// Produces a lower-case multibyte name, or an empty string when the buffer is under 17 bytes, the
// input is null or a character cannot be converted in the current locale.
void faux_mbAdapterNameFromWide(const wchar_t* wide, char* dst, int size) {
  if (dst == nullptr || size <= 0) return;
  dst[0] = '\0';
  if (size < 17 || wide == nullptr) return;
  size_t limit = wcslen(wide);
  if (limit > static_cast<size_t>(size - 1)) limit = static_cast<size_t>(size - 1);
  std::wstring cut(wide, limit);
  mbstate_t state{};
  const wchar_t* source = cut.c_str();
  size_t written = wcsrtombs(dst, &source, static_cast<size_t>(size - 1), &state);
  if (written == static_cast<size_t>(-1)) written = 0;
  // wcsrtombs adds no terminator when it fills its limit of size - 1 bytes, so it is set here. A
  // failed conversion counts as 0 written and cuts off any partial output.
  dst[written < static_cast<size_t>(size) ? written : static_cast<size_t>(size - 1)] = '\0';
  FA_strlwr(dst);
}

void faux_mbFullAdapterName(const char* name, char* dst, int size) {
  if (dst == nullptr || size <= 0) return;
  dst[0] = '\0';
  // Buffers of 100 bytes or less get an empty string, which is why the callers in this file use
  // 101.
  if (size <= 100 || name == nullptr) return;
  snprintf(dst, static_cast<size_t>(size), "/dev/%s", name);
  FA_strlwr(dst);
}

int faux_IsAdapterNameValid(const char* name) {
  const char* prefix = fauxDeviceNamePrefix(faux_oemtype);
  if (prefix[0] == '\0' || name == nullptr) return 0;
  char lowered[64];
  snprintf(lowered, sizeof lowered, "%s", name);
  FA_strlwr(lowered);
  // Only the prefix is tested, and without regard to case, so "KES0" passes. The number is looked
  // at in faux_CheckDeviceNode.
  return strncmp(lowered, prefix, strlen(prefix)) == 0 ? 1 : 0;
}

// Makes the node agree with the loaded driver: a missing node is created, and one with another
// major number is replaced. It reports nothing; a caller notices trouble when its open fails.
void faux_CheckDeviceNode(char* devPath, FAUX_COMM_CONTEXT* comm) {
  if (devPath == nullptr || comm == nullptr || strlen(devPath) <= kDevPrefixLength) return;
  char* end = nullptr;
  long n = strtol(devPath + kDevPrefixLength, &end, 10);
  // "/dev/kes12" gives n = 12. A name with no digits after the prefix, a negative number or one at
  // or above REZ_MAX_ADAPTERS leaves the file system untouched.
  if (end == devPath + kDevPrefixLength || n < 0 || n >= REZ_MAX_ADAPTERS) return;

  if (!findHostNumber(devPath, static_cast<int>(n), comm)) return;

  int major = driverMajor();
  if (major < 0) return;

  std::string path = systemPath(devPath);
  struct stat st {};
  if (osDriver().stat(path.c_str(), &st) == 0) {
    // The major number can differ from one load of the driver to the next, so a node left from
    // before may point to the wrong driver and is removed first.
    if (static_cast<int>(::major(st.st_rdev)) == major) return;
    if (osDriver().unlink(path.c_str()) != 0) return;
  } else if (errno != ENOENT) {
    return;
  }
  int rc = osDriver().mknod(path.c_str(), S_IFCHR, makedev(static_cast<unsigned>(major), static_cast<unsigned>(n)));
  RezUxDbgFilePrintf(FAUX_DRIVER, 2, "-- faux_CheckDeviceNode: mknod %s (%d,%ld) %s\n", devPath, major, n,
                     rc == 0 ? "done" : "failed");
}

// Collects the record in steps, each depending on the one before: basic adapter data, then the
// supplement if the adapter offers it, then the serial number if the supplement announces it. Only
// failure of the first step is an error, and that one throws.
int faux_FillAdapterInfoStruct(int fd, char* name, _tagREZ_ADAPTER_ENUM_INFO* info) {
  memset(info, 0, sizeof *info);
  wchar_t wideName[ENUM_INFO_ADAPTER_NAME_CHARS] = {};
  // The bound keeps the last element zero, so a long name is cut but stays terminated. The cast
  // stops bytes above 127 from being sign-extended.
  for (size_t i = 0; name != nullptr && name[i] != '\0' && i + 1 < ENUM_INFO_ADAPTER_NAME_CHARS; ++i) {
    wideName[i] = static_cast<unsigned char>(name[i]);
  }
  enumInfoSetWide(info, ENUM_INFO_ADAPTER_NAME, ENUM_INFO_ADAPTER_NAME_CHARS, wideName);

  auto fib = std::make_unique<_FIB>();
  if (!sendDirectFib(fd, 1, FIB_REQUEST_ADAPTER_INFO, fib.get())) {
    PopulateOSIndependentPartAdapterEnum(info, nullptr, nullptr);
    faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faux_FillAdapterInfoStruct");
  }
  unsigned char adapterInfo[ADAPTER_INFO_SIZE];
  // Copied out because the next command overwrites the same FIB.
  memcpy(adapterInfo, fibData(fib.get()), sizeof adapterInfo);

  unsigned char supplement[SUPPLEMENT_INFO_SIZE];
  bool haveSupplement = false;
  if ((recordU32(adapterInfo, ADAPTER_INFO_OPTIONS) & ADAPTER_OPTION_SUPPLEMENT) != 0 &&
      sendDirectFib(fd, 1, FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO, fib.get())) {
    memcpy(supplement, fibData(fib.get()), sizeof supplement);
    haveSupplement = true;
  }

  bool haveSerial = false;
  uint32_t serial[3] = {};
  // The last test is on the answer itself: its first data word must be 1 before the three serial
  // words at offsets 4, 8 and 12 are taken.
  if (haveSupplement && (recordU32(supplement, SUPPLEMENT_FEATURES) & SUPPLEMENT_FEATURE_MFG_SERIAL) != 0 &&
      sendDirectFib(fd, 0x21, FIB_GET_MFG_PCBA_SN, fib.get()) && fibDataU32(fib.get(), 0) == 1) {
    haveSerial = true;
    for (int i = 0; i < 3; ++i) serial[i] = fibDataU32(fib.get(), 4 + 4 * i);
    // Placed in the adapter record before it is passed on to fill info, and written to info again
    // afterwards, so the first two words are these in the result either way.
    setRecordU32(adapterInfo, ADAPTER_INFO_SERIAL, serial[0]);
    setRecordU32(adapterInfo, ADAPTER_INFO_SERIAL + 4, serial[1]);
  }

  PopulateOSIndependentPartAdapterEnum(info, adapterInfo, haveSupplement ? supplement : nullptr);
  if (haveSerial) {
    setRecordU32(info->bytes, ENUM_INFO_SERIAL_NUMBER, serial[0]);
    setRecordU32(info->bytes, ENUM_INFO_SERIAL_NUMBER + 4, serial[1]);
    setRecordU32(info->bytes, ENUM_INFO_SERIAL_NUMBER3, serial[2]);
  } else {
    // All ones in the third word marks a record without this serial number, as 0 could be a real
    // value.
    setRecordU32(info->bytes, ENUM_INFO_SERIAL_NUMBER3, 0xFFFFFFFFu);
  }

  setRecordU32(info->bytes, ENUM_INFO_AVAILABILITY, clsALH.QuerryAdapter(name));
  wchar_t host[ENUM_INFO_HOST_NAME_CHARS] = {};
  // One less than the array, because faos_GetHostName puts a terminator at the index it returns.
  unsigned int hostLength = ENUM_INFO_HOST_NAME_CHARS - 1;
  faos_GetHostName(host, &hostLength);
  enumInfoSetWide(info, ENUM_INFO_HOST_NAME, ENUM_INFO_HOST_NAME_CHARS, host);
  return 1;
}

// Returns 1 when info is filled, 0 when there is no such node and 2 when the node exists but
// cannot be opened. A failed adapter query leaves as an exception instead.
int faux_CheckAndFillAdapterInfo(char* name, char* devPath, unsigned int size, _tagREZ_ADAPTER_ENUM_INFO* info) {
  faux_mbFullAdapterName(name, devPath, static_cast<int>(size));
  {
    FAUX_COMM_CONTEXT scratch;  // only its host number is written
    faux_CheckDeviceNode(devPath, &scratch);
  }
  memset(info, 0, sizeof *info);
  FauxDescriptor fd(osDriver().open(systemPath(devPath).c_str(), O_RDONLY, 0));
  if (!fd.valid()) {
    int error = errno;
    if (error == ENOENT) return 0;
    RezUxDbgFilePrintf(FAUX_DRIVER, 1, "-- failed to open adapter %s, open [ERR:%d:%s]\n", devPath, error,
                       strerror(error));
    return 2;
  }
  faux_FillAdapterInfoStruct(fd.get(), name, info);  // the descriptor closes on every way out
  return 1;
}

// Returns the index of the first usable controller at or after devIndex, or 0xFFFFFFFF. If kes0
// cannot be opened the search moves on to kes1, but the first missing node ends it, so a gap in
// the numbers hides what follows.
unsigned int faos_GetAdapterInfo(unsigned int devIndex, _tagREZ_ADAPTER_ENUM_INFO* info) {
  for (unsigned int n = devIndex; n < REZ_MAX_ADAPTERS; ++n) {
    char name[32];
    char devPath[101];
    snprintf(name, sizeof name, "%s%u", fauxDeviceNamePrefix(faux_oemtype), n);
    int found = faux_CheckAndFillAdapterInfo(name, devPath, sizeof devPath, info);
    if (found == 1) return n;
    if (found == 0) return 0xFFFFFFFFu;
  }
  return 0xFFFFFFFFu;
}

int faos_OpenChannelToAdapter(REZAPI_CONTEXT* ctx, const wchar_t* adapterName) {
  auto comm = std::make_unique<FAUX_COMM_CONTEXT>();
  // 17 bytes is the least faux_mbAdapterNameFromWide accepts; longer names are cut to 16 bytes.
  char name[17];
  faux_mbAdapterNameFromWide(adapterName, name, sizeof name);
  if (faux_IsAdapterNameValid(name) == 0) faos_Throw(REZ_STS_UX_INVALID_ADAPTER_TYPE, "faos_OpenChannelToAdapter");

  char devPath[101];
  faux_mbFullAdapterName(name, devPath, sizeof devPath);
  faux_CheckDeviceNode(devPath, comm.get());
  snprintf(comm->mbAdapterName, sizeof comm->mbAdapterName, "%s", name);

  REZ_ACCESS access = static_cast<REZ_ACCESS>(ctx->accessMode);
  // Taken before the node is opened, so a refused access mode never touches the driver.
  if (clsALH.TakeAdapter(name, access) == 0) faos_Throw(REZ_STS_OPENED_READ_WRITE, "faos_OpenChannelToAdapter");

  // From here on every failure gives the lock back, so that a failed open
  // leaves no read-write lock behind for other processes to trip over.
  FauxDescriptor fd(osDriver().open(systemPath(devPath).c_str(), O_RDWR, 0));
  if (!fd.valid()) {
    // Saved before the lock is released, which may change errno.
    int error = errno;
    clsALH.ReleaseAdapter(name, access);
    if (error == EACCES || error == EPERM) faos_Throw(REZ_STS_UX_AUTH_REQUIRED, "faos_OpenChannelToAdapter");
    RezUxDbgFilePrintf(FAUX_DRIVER, 1, "-- faos_OpenChannelToAdapter: open %s failed, errno=%d\n", devPath, error);
    // Other open failures return 0 instead of throwing. The context is unchanged and comm is freed
    // on return.
    return 0;
  }
  try {
    // The record is thrown away; filling it proves that the adapter answers commands before the
    // channel is handed over.
    auto scratch = std::make_unique<_tagREZ_ADAPTER_ENUM_INFO>();
    faux_FillAdapterInfoStruct(fd.get(), name, scratch.get());
  } catch (...) {
    clsALH.ReleaseAdapter(name, access);
    throw;
  }
  // Ownership moves to the context only here, after the last step that can fail, so no earlier
  // exit leaves a half-made channel behind.
  comm->fd = fd.release();
  ctx->pCommContext = comm.release();
  return 1;
}

void faos_CloseChannelToAdapter(REZAPI_CONTEXT* ctx) {
  if (ctx == nullptr || ctx->pCommContext == nullptr) return;
  FAUX_COMM_CONTEXT* comm = ctx->pCommContext;
  // Uses the name stored in comm, so it must come before the delete. The access mode has to be the
  // one the lock was taken with.
  clsALH.ReleaseAdapter(comm->mbAdapterName, static_cast<REZ_ACCESS>(ctx->accessMode));
  if (comm->fd > 0) osDriver().close(comm->fd);
  delete comm;
  // Makes a second close do nothing.
  ctx->pCommContext = nullptr;
}

unsigned int faos_CheckDriverCompatibility(REZAPI_CONTEXT* ctx) {
  unsigned char record[REV_CHECK_RECORD_SIZE];
  setRecordU32(record, 0, REZ_API_COMPATIBILITY);
  setRecordU32(record, 4, REZ_API_VERSION);
  setRecordU32(record, 8, REZ_API_BUILD);
  // Without a channel the ioctl goes to descriptor -1 and its failure is thrown like any other.
  int fd = ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1;
  if (osDriver().ioctl(fd, REZCTL_MINIPORT_REV_CHECK, record) != 0) {
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faos_CheckDriverCompatibility, Failed ioctl, errno=%d\n", errno);
    faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faos_CheckDriverCompatibility");
  }
  // The driver answers in the same record: a zero first word means it does not accept this API
  // level, and no version is stored then.
  if (recordU32(record, 0) == 0) return REZ_STS_MINIPORT_DRV_TOO_NEW;
  REZ_REVISION revision{};
  uint32_t version = recordU32(record, 4);
  memcpy(&revision, &version, 4);
  revision.buildNumber = recordU32(record, 8);
  ctx->generalInfo.setMiniportDriverVersion(revision);
  ctx->generalInfo.setFileSysDriverVersion(revision);
  return REZ_STS_SUCCESS;
}

void faos_GetPCIBusAndSlotInfo(REZAPI_CONTEXT* ctx, short* bus, short* slot) {
  if (ctx->bNoHostDriver != 0 || bus == nullptr || slot == nullptr) return;
  *bus = static_cast<short>(0xFFFF);
  *slot = static_cast<short>(0xFFFF);
  unsigned char record[PCI_INFO_RECORD_SIZE] = {};
  int fd = ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1;
  // On failure both outputs keep the 0xFFFF set above, which reads as -1 in a short.
  if (osDriver().ioctl(fd, REZCTL_GET_PCI_INFO, record) != 0) return;
  *bus = static_cast<short>(recordU32(record, 0) & 0xFFFF);
  *slot = static_cast<short>(recordU32(record, 4) & 0xFFFF);
}

unsigned int faos_GetVersionStatus(REZAPI_CONTEXT* ctx, REZ_CODE_VERSION_STATUS* out) {
  if (ctx == nullptr || ctx->pCommContext == nullptr) return REZ_STS_INVALID_HANDLE;
  if (out == nullptr) return REZ_STS_BAD_PARAMETER;
  *out = 2;
  unsigned char record[VERSION_MATCH_RECORD_SIZE] = {};
  int status = osDriver().ioctl(ctx->pCommContext->fd, REZCTL_VERSION_MATCH, record);
  // A driver that cannot answer is not an error: the call succeeds and the status stays 2.
  if (status != 0) {
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-> faos_GetVersionStatus: (stat=%d)\n", status);
    return REZ_STS_SUCCESS;
  }
  uint32_t answer = recordU32(record, 0);
  // Answer 1 becomes 0 and answer 2 becomes 1; any other answer leaves the 2 set at the start.
  if (answer == 1) *out = 0;
  if (answer == 2) *out = 1;
  return REZ_STS_SUCCESS;
}

unsigned int faos_GetOEMWithNoContext() { return faux_oemtype; }

// On entry *len is the room without the terminator, so dst needs *len + 1 elements; on return it
// is the length written. With room for 10, a 12-character name is cut to 10. If the name cannot be
// read the result is an empty string.
unsigned int faos_GetHostName(wchar_t* dst, unsigned int* len) {
  if (dst == nullptr || len == nullptr) return REZ_STS_SUCCESS;
  char host[257] = {};
  if (osDriver().hostName(host, 256) != 0) host[0] = '\0';
  host[256] = '\0';
  unsigned int length = static_cast<unsigned int>(strlen(host));
  if (length < *len) *len = length;
  for (unsigned int i = 0; i < *len; ++i) dst[i] = static_cast<unsigned char>(host[i]);
  dst[*len] = L'\0';
  return REZ_STS_SUCCESS;
}

unsigned int faos_GetOSType() { return 5; }

unsigned int faos_GetMaxPassthroughAndMaxFibSize(REZAPI_CONTEXT*) {
  RezApiEntryExit trace("faos_GetMaxPassthroughMaxFibSize");
  return REZ_STS_NOT_SUPPORTED;
}

unsigned int faos_IsThereOCE(REZAPI_CONTEXT*) {
  RezUxDbgFilePrintf(FAUX_LATER, 3, "%s%s", "faux_misc", "faos_IsThereOCE");
  return 1;
}

unsigned int faos_CheckAdapterAccess(REZAPI_CONTEXT*, REZ_ACCESS) {
  RezUxDbgFilePrintf(FAUX_MISSED, 3, "%s%s", "faux_opensup", "faos_CheckAdapterAccess");
  return 1;
}

unsigned int faos_OpenClusterPartnerAdapter(REZAPI_CONTEXT*) {
  RezUxDbgFilePrintf(FAUX_MISSED, 3, "%s%s", "faux_opensup", "faos_OpenClusterPartnerAdapter");
  return 1;
}

// Answers 0 and leaves the record unwritten, so a caller must not read it.
unsigned int faos_GetPartnerAdapterInfo(unsigned int, _tagREZ_ADAPTER_ENUM_INFO*) {
  RezUxDbgFilePrintf(FAUX_MISSED, 3, "%s%s", "faux_opensup", "faos_GetPartnerAdapterInfo");
  return 0;
}

STOR_NAMESPACE_END
