// The event manager's texts: the description file lookup, the placeholders,
// the rewriting of arguments by event code, and trimming. Driver texts and
// the file are outside input: every read is bounded by its buffer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "CIM_Providers/tvx/events/QuvexEventManager.h"
#include "RaidLib/Util/StorEvent.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"

// Turns one driver event into readable text and finds out whether it concerns an internal pool.
// The bracketed arguments are cut out of the driver's description, rewritten in place by event
// code, then put into the template whose file entry starts with that code in hexadecimal. The
// finished text overwrites the event's own description, while the internal flag travels back by
// reference. Nothing is kept between calls: the file is opened and searched anew for each event.
TVX_NAMESPACE_BEGIN

namespace {

constexpr const char* kDescriptionFile = "TVXEvents.properties";

// The leading decimal number of a text (atoi's reading), kept within int.
long long leadingNumber(const std::string& text) {
  errno = 0;
  // strtoll gives 0 for a text without leading digits and saturates at the limits of long long, so
  // an overlong number still meets the clamps below: "99999999999" becomes 2147483647.
  long long value = strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

std::string decimal(long long value) { return std::to_string(value); }

// A size in 512-byte sectors as "%.2f GB".
std::string gigabytes(const std::string& sectors) {
  const unsigned long long count = strtoull(sectors.c_str(), nullptr, 10);
  char text[64];
  // 1073741824 is 2 to the 30th, so 2097152 sectors give "1.00 GB". Converting to double before
  // multiplying keeps a huge count from wrapping around in integer arithmetic.
  snprintf(text, sizeof text, "%.2f GB", static_cast<double>(count) * 512.0 / 1073741824.0);
  return text;
}

// The driver's tier level 1 is the pool level 0, 3 is 1.
std::string tierLevel(const std::string& driverLevel) {
  const long long level = leadingNumber(driverLevel);
  if (level == 1) return "0";
  if (level == 3) return "1";
  // Other levels pass through as plain numbers: "2" stays "2". A text without digits reads as 0
  // and gives "0", the same result as driver level 1.
  return decimal(level);
}

bool isInternalPoolType(const std::string& poolType) { return leadingNumber(poolType) == 16; }

std::string volumeTypeText(const std::string& featureBits) {
  switch (zelt::ZeltUtil::getVolumeTypeByFeatureBit(static_cast<uint32_t>(leadingNumber(featureBits)))) {
    case zelt::TIERED_VOLUME:
      return "Tiered";
    case zelt::CACHED_VOLUME:
      return "Cached";
    default:
      return "Unknown";
  }
}

std::string fetchFlushText(const std::string& mode) {
  return zelt::ZeltUtil::getFetchFlushModeStr(static_cast<zelt::FetchFlushModeValues>(leadingNumber(mode)));
}

// One rewriting row: the event's name and how many arguments it needs.
bool enoughArguments(const std::vector<std::string>& args, size_t needed, const char* eventName) {
  // The callers go on whatever this returns, because rewrite and markInternal check their own
  // index. A list that is too short is logged, and the arguments it does carry are still
  // rewritten.
  if (args.size() >= needed) return true;
  KyvLogMsg(KYV_LOG_ERROR,
            "QuvexEventManager::rephraseEventDescription: %s \t\t\t\t\t\t\t\t    Not enough event arguments from the "
            "driver ",
            eventName);
  return false;
}

void logValue(const char* eventName, const char* what, const std::string& value) {
  KyvLogMsg(KYV_LOG_DEBUG, "QuvexEventManager::rephraseEventDescription: %s : %s = %s ", eventName, what,
            value.c_str());
}

// Rewrites argument `index` when the event carries it.
template <typename Rewrite>
void rewrite(std::vector<std::string>& args, size_t index, const char* eventName, const char* what,
             Rewrite change) {
  if (index >= args.size()) return;
  args[index] = change(args[index]);
  logValue(eventName, what, args[index]);
}

void markInternal(const std::vector<std::string>& args, size_t index, const char* eventName, bool& internal,
                  int level) {
  if (index >= args.size()) return;
  KyvLogMsg(static_cast<KyvLogLevel>(level), "QuvexEventManager::rephraseEventDescription: %s : Pool Type = %s ",
            eventName, args[index].c_str());
  // The flag is raised here but not cleared, so the caller must start it at false; collectEvents
  // does so for each event.
  if (isInternalPoolType(args[index])) internal = true;
}

bool isEntryOf(const std::string& line, const std::string& key) {
  // The key must stand in the first column and be ended by the next character: for "201" the line
  // "201 = text" matches and "2010=text" does not. Refusing lines no longer than the key keeps the
  // index below on a real character.
  if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0) return false;
  const char next = line[key.size()];
  return next == ' ' || next == '\t' || next == '=';
}

}  // namespace

std::vector<std::string> QuvexEventManager::eventArguments(const char* description, size_t capacity) {
  std::vector<std::string> args;
  if (description == nullptr) return args;
  // The length is bounded by the capacity, so a description that fills its buffer without a
  // terminating zero is not read past its end.
  const std::string text(description, strnlen(description, capacity));
  size_t from = 0;
  for (;;) {
    const size_t open = text.find('[', from);
    if (open == std::string::npos) break;
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos) break;
    // "Pool [P1] level [3]" gives "P1" and "3". An empty "[]" adds an empty string, which keeps
    // the later arguments at the index their placeholders expect.
    args.push_back(text.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return args;
}

std::string QuvexEventManager::getEvtdescPath() {
  const std::string path = systemPath("/usr/Brevlan/");
  KyvLogMsg(KYV_LOG_INFO, "evtDescPath = %s", path.c_str());
  return path;
}

bool QuvexEventManager::getEventdescription(zelt::StorEvent* event, bool& internal) {
  KyvTrace("Entering QuvexEventManager::getEventdescription()");
  if (event == nullptr) return false;
  std::vector<std::string> args = eventArguments(event->description, sizeof event->description);
  char key[16];
  // The digits come out in upper case and without a prefix, so code 0x20A looks for "20A"; the
  // comparison is exact, and an entry written "20a" would not match.
  snprintf(key, sizeof key, "%X", event->eventCode);

  // Internal-pool events are never sent, whatever the file holds: without
  // an entry to fill, the arguments are still read for the pool type.
  auto keepDriverText = [&](bool found) {
    rephraseEventDescription(args, event->eventCode, internal);
    KyvTrace("Exiting QuvexEventManager::getEventdescription()");
    return found;
  };
  std::ifstream file(getEvtdescPath() + kDescriptionFile, std::ios::binary);
  std::string line;
  while (file && std::getline(file, line)) {
    if (!isEntryOf(line, key)) continue;
    const size_t equals = line.find('=', strlen(key));
    // An entry without an equals sign counts as found: the result is true although the driver's
    // text stays.
    if (equals == std::string::npos) return keepDriverText(true);
    std::string text = line.substr(equals + 1);
    text = trim(text);
    parse(text, args, event->eventCode, internal);
    // A longer text is cut so that the terminating zero fits. For an internal event the
    // placeholders are still unfilled at this point; collectEvents drops that event before
    // anything is sent.
    snprintf(event->description, sizeof event->description, "%.*s",
             static_cast<int>(sizeof event->description - 1), text.c_str());
    KyvTrace("Exiting QuvexEventManager::getEventdescription()");
    return true;
  }
  return keepDriverText(false);
}

void QuvexEventManager::parse(std::string& text, std::vector<std::string>& args, unsigned int code,
                              bool& internal) {
  // Must come before the filling, since it changes args in place and the placeholders take the
  // rewritten values.
  rephraseEventDescription(args, code, internal);
  if (internal) return;
  size_t from = 0;
  for (;;) {
    const size_t open = text.find('{', from);
    if (open == std::string::npos) return;
    // Only a complete "{d}" is a placeholder; anything else stays as written.
    const bool complete = open + 2 < text.size() && text[open + 1] >= '0' && text[open + 1] <= '9' &&
                          text[open + 2] == '}';
    if (!complete) {
      from = open + 1;
      continue;
    }
    const size_t n = static_cast<size_t>(text[open + 1] - '0');
    text.erase(open, 3);
    if (n < args.size()) {
      text.insert(open, args[n]);
      // Going on behind the inserted argument keeps braces in a driver's text from being taken as
      // placeholders. With "P1" as argument 0, "Pool {0}" becomes "Pool P1" and the search resumes
      // at index 7.
      from = open + args[n].size();
    } else {
      // The placeholder disappears; what follows it is looked at next.
      from = open;
    }
  }
}

void QuvexEventManager::rephraseEventDescription(std::vector<std::string>& args, unsigned int code,
                                                 bool& internal) {
  // An exception ends here, so one bad argument does not break off the poll; arguments rewritten
  // before it keep their new values.
  try {
    // Argument 0 stays as the driver wrote it in every case. For 0x201 the arguments "P1", "3",
    // "2097152", "16" become "P1", "1", "1.00 GB", "16", and the last one sets internal.
    switch (code) {
      case 0x201:
      case 0x202: {
        const char* name = "JOV_EVENT_POOL_DEV_CREATED";
        enoughArguments(args, 4, name);
        rewrite(args, 1, name, "Tier Level", tierLevel);
        rewrite(args, 2, name, "Size", gigabytes);
        markInternal(args, 3, name, internal, KYV_LOG_ERROR);
        break;
      }
      case 0x203:
      case 0x204: {
        const char* name = "JOV_EVENT_POOL_DEV_CREATION_FAILED";
        enoughArguments(args, 2, name);
        markInternal(args, 1, name, internal, KYV_LOG_DEBUG);
        break;
      }
      case 0x205:
      case 0x206: {
        const char* name = "JOV_EVENT_POOL_DEV_DELETED";
        enoughArguments(args, 2, name);
        markInternal(args, 1, name, internal, KYV_LOG_DEBUG);
        break;
      }
      case 0x20A: {
        const char* name = "JOV_EVENT_POOL_MOD_LEVEL_CHANGED";
        enoughArguments(args, 2, name);
        rewrite(args, 1, name, "Tier Level", tierLevel);
        break;
      }
      case 0x401:
      case 0x402: {
        const char* name = "JOV_EVENT_VV_DEV_CREATED";
        enoughArguments(args, 3, name);
        rewrite(args, 1, name, "Volume Type", volumeTypeText);
        rewrite(args, 2, name, "Size", gigabytes);
        break;
      }
      case 0x40A: {
        const char* name = "JOV_EVENT_VV_MOD_PROP_KNOB_CHANGED";
        enoughArguments(args, 3, name);
        rewrite(args, 1, name, "Previous Mode", fetchFlushText);
        rewrite(args, 2, name, "Current Mode", fetchFlushText);
        break;
      }
      default:
        break;
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR,
              "QuvexEventManager::rephraseEventDescription: Caught exception while rephrasing Event desc message");
  }
}

std::string QuvexEventManager::trim(std::string& text) {
  auto dropTrailing = [](std::string& s, char c) {
    size_t end = s.find_last_not_of(c);
    s.erase(end == std::string::npos ? 0 : end + 1);
  };
  auto dropLeading = [](std::string& s, char c) { s.erase(0, s.find_first_not_of(c) == std::string::npos ? s.size() : s.find_first_not_of(c)); };
  // Works on a copy and leaves the parameter unchanged, so the caller has to assign the result.
  std::string result = text;
  // One pass can uncover a blank of the other kind: "\t Pool" first loses the tab, then needs a
  // second pass for the space.
  do {
    dropTrailing(result, ' ');
    dropLeading(result, ' ');
    dropTrailing(result, '\t');
    dropLeading(result, '\t');
  } while (!result.empty() && (result[0] == ' ' || result[0] == '\t'));
  return result;
}

TVX_NAMESPACE_END
