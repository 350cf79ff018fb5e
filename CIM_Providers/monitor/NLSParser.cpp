#include "CIM_Providers/monitor/NLSParser.h"

#include <cstdint>
#include <cstdlib>

CIM_NAMESPACE_BEGIN

NLSParser::NLSParser() = default;

NLSParser::NLSParser(std::string name) {
  if (name.empty()) return;
  fileName = std::move(name);
  stream.open(fileName, std::ios::in | std::ios::binary);
}

void NLSParser::resetParser(std::string name) {
  if (name.empty()) return;
  if (stream.is_open()) stream.close();
  fileName = std::move(name);
  stream.open(fileName, std::ios::in | std::ios::binary);
  stream.clear();
  stream.seekg(0);
}

namespace {

bool isKeyEnd(char c) { return c == ' ' || c == '\t' || c == '='; }

}  // namespace

NLSParser::Lookup NLSParser::lookup(const std::string& key, std::string& value) {
  value.clear();
  stream.clear();
  stream.seekg(0);
  if (!stream.good() || !stream.is_open()) {
    if (fileName.empty()) return Lookup::missing;
    resetParser(fileName);
    if (!stream.good() || !stream.is_open()) return Lookup::missing;
  }
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.compare(0, key.size(), key) != 0) continue;
    if (line.size() == key.size()) return Lookup::exactKeyLine;
    if (!isKeyEnd(line[key.size()])) continue;
    const size_t equals = line.find('=', key.size());
    if (equals == std::string::npos) return Lookup::missing;
    std::string rest = line.substr(equals + 1);
    value = trim(rest);
    return Lookup::found;
  }
  return Lookup::missing;
}

std::string NLSParser::get(std::string key) {
  std::string value;
  lookup(key, value);
  return value;
}

std::string NLSParser::get(std::string key, const std::vector<std::string>& arguments) {
  std::string text;
  if (lookup(key, text) == Lookup::exactKeyLine) return std::string();
  if (!replacePhraseStrings(text)) return std::string();
  if (!parse(text, arguments)) return std::string();
  return text;
}

std::string NLSParser::get(std::string key, const std::vector<int>& arguments) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  for (int argument : arguments) texts.push_back(itoa(argument, 10));
  return get(std::move(key), texts);
}

// Scans as the catalogue's phrase rule says: a "%" at the start or after a
// blank opens a phrase, the next "%" closes it, and scanning goes on at the
// start of the inserted value, so phrases inside it expand in turn. Each
// inserted value is a region one level deeper than the region it was placed
// in; a phrase inside a value kMaxPhraseDepth levels deep stays as written,
// and expansion stops where the text would outgrow kMaxExpandedSize or the
// lookups reach kMaxPhraseLookups.
bool NLSParser::replacePhraseStrings(std::string& text) {
  struct Region {
    size_t end;
  };
  std::vector<Region> open;  // regions of inserted text that enclose the scan position
  size_t position = 0;
  int lookups = 0;
  for (;;) {
    while (!open.empty() && position >= open.back().end) open.pop_back();
    const size_t opening = text.find('%', position);
    if (opening == std::string::npos) return true;
    while (!open.empty() && opening >= open.back().end) open.pop_back();
    if (opening != 0 && text[opening - 1] != ' ') {
      position = opening + 1;
      continue;
    }
    const size_t closing = text.find('%', opening + 1);
    if (closing == std::string::npos) {
      position = opening + 1;
      continue;
    }
    if (static_cast<int>(open.size()) >= kMaxPhraseDepth) {
      position = closing + 1;  // a phrase this deep stays as written
      continue;
    }
    if (++lookups > kMaxPhraseLookups) return true;
    const std::string name = text.substr(opening + 1, closing - opening - 1);
    std::string value;
    if (lookup(name, value) == Lookup::exactKeyLine) return false;
    const size_t removed = closing - opening + 1;
    if (text.size() - removed + value.size() > kMaxExpandedSize) return true;
    text.replace(opening, removed, value);
    for (Region& region : open) region.end = region.end >= opening + removed ? region.end - removed + value.size()
                                                                             : opening + value.size();
    open.push_back(Region{opening + value.size()});
    position = opening;
  }
}

bool NLSParser::parse(std::string& text, const std::vector<std::string>& arguments) {
  size_t position = 0;
  for (;;) {
    const size_t brace = text.find('{', position);
    if (brace == std::string::npos) return true;
    if (brace + 1 == text.size()) return false;
    const long number = std::strtol(text.c_str() + brace + 1, nullptr, 10);
    const uint32_t index = static_cast<uint32_t>(number);
    text.erase(brace, 3);
    if (index < arguments.size()) {
      text.insert(brace, arguments[index]);
      position = brace + arguments[index].size();
    } else {
      position = brace + 1;
    }
  }
}

std::string NLSParser::trim(std::string& text) {
  const size_t lastNonBlank = text.find_last_not_of(' ');
  text.erase(lastNonBlank == std::string::npos ? 0 : lastNonBlank + 1);
  std::string result = text;
  // Each round removes something when the result still starts with a blank
  // or a tab, so the loop ends.
  for (;;) {
    const size_t firstNonBlank = result.find_first_not_of(' ');
    result.erase(0, firstNonBlank == std::string::npos ? result.size() : firstNonBlank);
    const size_t lastNonTab = result.find_last_not_of('\t');
    result.erase(lastNonTab == std::string::npos ? 0 : lastNonTab + 1);
    const size_t firstNonTab = result.find_first_not_of('\t');
    result.erase(0, firstNonTab == std::string::npos ? result.size() : firstNonTab);
    if (result.empty() || (result[0] != ' ' && result[0] != '\t')) return result;
    std::string again = result;
    const size_t againLast = again.find_last_not_of(' ');
    again.erase(againLast == std::string::npos ? 0 : againLast + 1);
    result = again;
  }
}

std::string NLSParser::ltoa(long value, int base) {
  if (base < 2 || base > 16) return std::string();
  static const char kDigits[] = "0123456789abcdef";
  std::string digits;
  long rest = value;
  do {
    const long remainder = rest % base;
    digits += kDigits[remainder < 0 ? -remainder : remainder];
    rest /= base;
  } while (rest != 0);
  if (value < 0 && base == 10) digits += '-';
  return reverse(digits);
}

std::string NLSParser::itoa(int value, int base) { return ltoa(value, base); }

std::string NLSParser::reverse(std::string text) { return std::string(text.rbegin(), text.rend()); }

CIM_NAMESPACE_END
