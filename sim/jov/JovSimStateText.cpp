// The state file: one record a line, a kind word and key=value fields. Texts
// are quoted, with \\, \" and \xHH escapes, so names may hold blanks and
// control characters. Example:
//   info name="driver" major=1 features=0x370 enabled=1
//   device number=3 name="sdc" serial="S3" capacity=2097152 status=1
//   pool id=1 name="fast" capacity=1048576 chunk=2048 level=1
//   member pool=1 serial="S3" first=0 last=1048575 ranges=1
//   volume id=2 name="v" capacity=1048576 features=0x100 counters=1,2,3,...
//   source volume=2 pool=1 maxchunks=512 used=1048576
//   event time=5 code=0x12 id=7 action=1 value=0 text="pool degraded"
//   fault code=0x1006 kind=status value=3 mode=once
//   fault code=0x1017 kind=status value=5 mode=once object=21
//   next id=3

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "sim/jov/JovSimState.h"

namespace jovsim {

namespace {

// Turns a simulator state into text and back. Each table-driven record type has a list that pairs
// a key with a type tag and a pointer into the record; writing and reading both walk that list, so
// a field added there works in both directions. On reading, parseState splits the text into lines,
// tokenize splits a line into a kind and key=value pairs, and parseLine picks or creates the
// record that setFields fills. The tag must match the type behind the pointer, because the casts
// check nothing. A pool or volume must come before the lines that name it as owner.
struct Field {
  enum Kind { U8, U16, U32, U64, Text, Counters } kind;
  const char* key;
  void* target;
};

// The order here is the order on the written line; reading finds fields by key and so takes them
// in any order. The pointers lead into the argument, so a table is good only while that record
// stays where it is in memory.
std::vector<Field> fieldsOf(DaemonInfo& i) {
  return {{Field::Text, "name", &i.productName},   {Field::U16, "major", &i.majorVersion},
          {Field::U16, "minor", &i.minorVersion},  {Field::U16, "build", &i.buildNumber},
          {Field::U32, "features", &i.features},   {Field::U32, "adjustments", &i.adjustments},
          {Field::U32, "chunks", &i.chunkSizes},   {Field::U8, "levels", &i.maxLevels},
          {Field::U8, "volumes", &i.maxVolumes},   {Field::U8, "pools", &i.maxPools},
          {Field::U16, "limit1", &i.limit1},       {Field::U16, "limit2", &i.limit2},
          {Field::U8, "enabled", &i.enabled}};
}

std::vector<Field> fieldsOf(Device& d) {
  return {{Field::U16, "number", &d.number},     {Field::Text, "name", &d.name},
          {Field::Text, "serial", &d.serial},    {Field::Text, "wwid", &d.wwid},
          {Field::Text, "vendor", &d.vendor},    {Field::Text, "model", &d.model},
          {Field::U64, "capacity", &d.capacity}, {Field::U8, "type", &d.type},
          {Field::U8, "props", &d.properties},   {Field::U8, "interface", &d.interfaceType},
          {Field::U8, "status", &d.status}};
}

std::vector<Field> fieldsOf(Pool& p) {
  return {{Field::U32, "id", &p.id},           {Field::Text, "name", &p.name},
          {Field::Text, "description", &p.description}, {Field::U8, "status", &p.status},
          {Field::U64, "capacity", &p.capacity}, {Field::U64, "used", &p.used},
          {Field::U64, "chunk", &p.chunkSize},   {Field::U8, "level", &p.level},
          {Field::U8, "flags", &p.flags}};
}

// The owning pool's id has no entry because the record does not hold it: formatState writes it
// ahead of these fields, and parseLine takes it out before setFields could refuse it as unknown.
std::vector<Field> fieldsOf(PoolMember& m) {
  return {{Field::Text, "serial", &m.serial}, {Field::U64, "first", &m.firstStart},
          {Field::U64, "last", &m.firstEnd},  {Field::U8, "ranges", &m.ranges}};
}

std::vector<Field> fieldsOf(Volume& v) {
  return {{Field::U32, "id", &v.id},
          {Field::Text, "name", &v.name},
          {Field::Text, "description", &v.description},
          {Field::U64, "capacity", &v.capacity},
          {Field::U32, "features", &v.features},
          {Field::U32, "maxmove", &v.maxMoveChunks},
          {Field::U32, "threshold", &v.moveThreshold},
          {Field::U32, "stats", &v.statsSetting},
          {Field::U32, "pools", &v.poolsSupported},
          {Field::U8, "state", &v.state},
          {Field::U8, "knob", &v.knob},
          {Field::Counters, "counters", &v.counters}};
}

// Here pool is a field of the record, unlike on a member line, where the same key names the owner.
std::vector<Field> fieldsOf(VolumeMember& m) {
  return {{Field::U32, "pool", &m.poolId}, {Field::U64, "maxchunks", &m.maxChunks}, {Field::U64, "used", &m.usedSize}};
}

std::vector<Field> fieldsOf(Event& e) {
  return {{Field::U64, "time", &e.time}, {Field::U16, "code", &e.code},  {Field::U32, "id", &e.id},
          {Field::U16, "action", &e.action}, {Field::U8, "value", &e.value}, {Field::Text, "text", &e.text}};
}

// ---- writing ----

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Bytes are taken as unsigned so that 0xC3 comes out as \xC3; a negative char would be widened
  // and print more than two digits. A line feed becomes \x0A, which keeps the record on one line
  // for parseState.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// An empty kind means the caller has already written the start of the line, owner and closing
// blank included, so the first field then goes out without a blank of its own.
void writeFields(std::ostream& out, const char* kind, const std::vector<Field>& fields) {
  out << kind;
  bool first = *kind == '\0';
  for (const Field& f : fields) {
    if (!first) out << ' ';
    first = false;
    out << f.key << '=';
    switch (f.kind) {
      // Without the cast the stream would print a uint8_t as a character, not as a number.
      case Field::U8: out << unsigned(*static_cast<uint8_t*>(f.target)); break;
      case Field::U16: out << *static_cast<uint16_t*>(f.target); break;
      case Field::U32: out << *static_cast<uint32_t*>(f.target); break;
      case Field::U64: out << *static_cast<uint64_t*>(f.target); break;
      case Field::Text: out << quoted(*static_cast<std::string*>(f.target)); break;
      case Field::Counters: {
        const auto& counters = *static_cast<std::array<uint64_t, kStatCounters>*>(f.target);
        for (size_t i = 0; i < counters.size(); ++i) out << (i ? "," : "") << counters[i];
        break;
      }
    }
  }
  out << '\n';
}

// parseFault compares against these same names, so a changed name changes what is written and what
// is accepted together.
const char* faultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::Call: return "call";
    case FaultKind::Status: return "status";
    case FaultKind::Counts: return "counts";
    case FaultKind::Unterminated: return "unterminated";
  }
  return "call";
}

// ---- reading ----

struct Token {
  std::string key, value;
};

// Appends to kind and tokens without clearing them, so both must come in empty. On failure error
// is set and the tokens read so far stay in the vector.
bool tokenize(const std::string& line, std::string& kind, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
  };
  skipBlanks();
  while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) kind += line[i++];
  // The blanks are skipped before each test of the end, so trailing blanks do not start another
  // token.
  for (skipBlanks(); i < line.size(); skipBlanks()) {
    Token token;
    while (i < line.size() && line[i] != '=' && !isspace(static_cast<unsigned char>(line[i]))) token.key += line[i++];
    // The key also ends at a blank, so a blank before the equals sign is refused: name ="x"
    // reports that name has no value.
    if (i >= line.size() || line[i] != '=') {
      error = "field '" + token.key + "' has no value";
      return false;
    }
    ++i;
    if (i < line.size() && line[i] == '"') {
      // The loop has no end test of its own: it leaves at the closing quote or with an error when
      // the line runs out. On leaving, i is still on the quote, and the step after the loop passes
      // it.
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "unterminated text in '" + token.key + "'";
          return false;
        }
        char c = line[i];
        if (c == '"') break;
        if (c != '\\') {
          token.value += c;
          continue;
        }
        if (++i >= line.size()) {
          error = "bad escape in '" + token.key + "'";
          return false;
        }
        // Both digits must lie inside the line and be hexadecimal, so stoi below has valid input
        // and does not throw. For \x41 it adds the letter A; i then moves on by two to the last
        // digit, and the loop's own step passes that.
        if (line[i] == 'x' && i + 2 < line.size() && isxdigit(static_cast<unsigned char>(line[i + 1])) &&
            isxdigit(static_cast<unsigned char>(line[i + 2]))) {
          token.value += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else if (line[i] == '\\' || line[i] == '"') {
          token.value += line[i];
        } else {
          error = "bad escape in '" + token.key + "'";
          return false;
        }
      }
      ++i;
    } else {
      while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) token.value += line[i++];
    }
    tokens.push_back(token);
  }
  return true;
}

// Base 0 takes decimal, 0x for hexadecimal and a leading 0 for octal, so 0x370 gives 880 and 010
// gives 8. The value is written only on success.
bool parseNumber(const std::string& text, uint64_t maximum, uint64_t& value) {
  // strtoull accepts a leading minus and wraps the result around, so -1 would otherwise read as
  // the largest number.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would make
  // a good number fail.
  errno = 0;
  unsigned long long parsed = strtoull(text.c_str(), &end, 0);
  // The end pointer catches leftovers such as the k in 12k, and the maximum keeps the narrowing
  // casts in setField from cutting off bits: 256 for a U8 field is an error, not 0.
  if (errno != 0 || *end != '\0' || parsed > maximum) return false;
  value = parsed;
  return true;
}

bool setField(const Field& f, const std::string& text, std::string& error) {
  uint64_t value = 0;
  auto number = [&](uint64_t maximum) {
    if (parseNumber(text, maximum, value)) return true;
    error = "bad number '" + text + "' for '" + f.key + "'";
    return false;
  };
  switch (f.kind) {
    case Field::U8:
      if (!number(UINT8_MAX)) return false;
      *static_cast<uint8_t*>(f.target) = static_cast<uint8_t>(value);
      return true;
    case Field::U16:
      if (!number(UINT16_MAX)) return false;
      *static_cast<uint16_t*>(f.target) = static_cast<uint16_t>(value);
      return true;
    case Field::U32:
      if (!number(UINT32_MAX)) return false;
      *static_cast<uint32_t*>(f.target) = static_cast<uint32_t>(value);
      return true;
    case Field::U64:
      if (!number(UINT64_MAX)) return false;
      *static_cast<uint64_t*>(f.target) = value;
      return true;
    case Field::Text:
      *static_cast<std::string*>(f.target) = text;
      return true;
    case Field::Counters:  // a list; setFields reads it
      return false;
  }
  return false;
}

// Fields without a token keep the value they had, which for a new record is the default in its
// struct. When a key appears twice, the later value wins. Fields set before a failing token stay
// set, which does no harm to the caller of parseState because it works on a separate state.
bool setFields(const std::vector<Field>& fields, const std::vector<Token>& tokens, std::string& error) {
  for (const Token& token : tokens) {
    auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return token.key == f.key; });
    if (field == fields.end()) {
      error = "unknown field '" + token.key + "'";
      return false;
    }
    if (field->kind == Field::Counters) {
      auto& counters = *static_cast<std::array<uint64_t, kStatCounters>*>(field->target);
      std::stringstream list(token.value);
      std::string item;
      size_t n = 0;
      while (std::getline(list, item, ',')) {
        uint64_t value = 0;
        // Tested before the item is stored, so a thirteenth counter is refused and not written
        // past the array. A shorter list is accepted: 1,2,3 sets the first three and leaves the
        // other nine as they were.
        if (n >= counters.size()) {
          error = "more than 12 counters";
          return false;
        }
        if (!parseNumber(item, UINT64_MAX, value)) {
          error = "bad number '" + item + "' for 'counters'";
          return false;
        }
        counters[n++] = value;
      }
      continue;
    }
    if (!setField(*field, token.value, error)) return false;
  }
  return true;
}

// Takes one field's value out of the tokens (for the fields that are not part
// of the record itself: a member's pool, a fault's kind).
bool takeToken(std::vector<Token>& tokens, const char* key, std::string& value) {
  // Removes just the first match. A second token with the same key stays behind, and setFields
  // then refuses it as unknown, since these keys are not in the tables used afterwards.
  auto it = std::find_if(tokens.begin(), tokens.end(), [&](const Token& t) { return t.key == key; });
  if (it == tokens.end()) return false;
  value = it->value;
  tokens.erase(it);
  return true;
}

// The tokens come by value because kind and mode are taken out of them before the rest goes to
// setFields.
bool parseFault(std::vector<Token> tokens, Fault& fault, std::string& error) {
  std::string kind, mode;
  if (!takeToken(tokens, "kind", kind)) {
    error = "fault without kind";
    return false;
  }
  static const FaultKind kinds[] = {FaultKind::Call, FaultKind::Status, FaultKind::Counts, FaultKind::Unterminated};
  auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](FaultKind k) { return kind == faultKindName(k); });
  if (found == std::end(kinds)) {
    error = "unknown fault kind '" + kind + "'";
    return false;
  }
  fault.kind = *found;
  // A missing mode leaves the string empty, which passes here and makes the fault a one-time one
  // below.
  if (takeToken(tokens, "mode", mode) && mode != "once" && mode != "always") {
    error = "unknown fault mode '" + mode + "'";
    return false;
  }
  fault.always = mode == "always";
  // When object is absent the default kAnyObject stays, so the fault is not tied to one object.
  return setFields({{Field::U32, "code", &fault.code},
                    {Field::U32, "value", &fault.value},
                    {Field::U64, "object", &fault.object}},
                   tokens, error);
}

bool parseLine(const std::string& kind, std::vector<Token> tokens, State& state, std::string& error) {
  if (kind == "info") return setFields(fieldsOf(state.info), tokens, error);
  if (kind == "device") {
    if (state.devices.size() >= kMaxDevices) {
      error = "more than 256 devices";
      return false;
    }
    // The size limit is tested before the record is added. The table built from back() is used up
    // within the next statement, before another emplace_back could move the vector's elements and
    // leave its pointers dangling.
    state.devices.emplace_back();
    return setFields(fieldsOf(state.devices.back()), tokens, error);
  }
  if (kind == "pool") {
    if (state.pools.size() >= kMaxPools) {
      error = "more than 4 pools";
      return false;
    }
    state.pools.emplace_back();
    return setFields(fieldsOf(state.pools.back()), tokens, error);
  }
  if (kind == "volume") {
    if (state.volumes.size() >= kMaxVolumes) {
      error = "more than 2 volumes";
      return false;
    }
    state.volumes.emplace_back();
    return setFields(fieldsOf(state.volumes.back()), tokens, error);
  }
  if (kind == "member" || kind == "source") {
    bool member = kind == "member";
    std::string owner;
    uint64_t id = 0;
    // A member line names its owner with pool and a source line with volume. On a source line pool
    // stays among the tokens and is stored as the VolumeMember's poolId; that id is not looked up
    // here.
    if (!takeToken(tokens, member ? "pool" : "volume", owner) || !parseNumber(owner, UINT32_MAX, id)) {
      error = kind + " without a " + (member ? "pool" : "volume") + " id";
      return false;
    }
    if (member) {
      // Only pools already read can be found, so a member line ahead of its pool line fails. If
      // two pools share an id, the first gets the members.
      auto pool = std::find_if(state.pools.begin(), state.pools.end(), [&](const Pool& p) { return p.id == id; });
      if (pool == state.pools.end()) {
        error = "member of unknown pool " + owner;
        return false;
      }
      if (pool->members.size() >= kMaxPoolMembers) {
        error = "more than 8 members in pool " + owner;
        return false;
      }
      pool->members.emplace_back();
      return setFields(fieldsOf(pool->members.back()), tokens, error);
    }
    auto volume = std::find_if(state.volumes.begin(), state.volumes.end(), [&](const Volume& v) { return v.id == id; });
    if (volume == state.volumes.end()) {
      error = "source of unknown volume " + owner;
      return false;
    }
    if (volume->members.size() >= kMaxVolumeMembers) {
      error = "more than 2 sources in volume " + owner;
      return false;
    }
    volume->members.emplace_back();
    return setFields(fieldsOf(volume->members.back()), tokens, error);
  }
  if (kind == "event") {
    state.events.emplace_back();
    return setFields(fieldsOf(state.events.back()), tokens, error);
  }
  if (kind == "fault") {
    Fault fault;
    if (!parseFault(tokens, fault, error)) return false;
    state.faults.push_back(fault);
    return true;
  }
  if (kind == "next") return setFields({{Field::U32, "id", &state.nextId}}, tokens, error);
  error = "unknown record '" + kind + "'";
  return false;
}

}  // namespace

std::string formatState(const State& constState) {
  // The tables hold plain pointers so that one set serves both directions, hence the cast.
  // writeFields must go on only reading through them, or a const state would change.
  State& state = const_cast<State&>(constState);  // the field tables are only read here
  std::ostringstream out;
  writeFields(out, "info", fieldsOf(state.info));
  for (Device& d : state.devices) writeFields(out, "device", fieldsOf(d));
  // Members follow their own pool line directly, which gives parseLine the owner it looks for;
  // volumes and their sources work the same way.
  for (Pool& p : state.pools) {
    writeFields(out, "pool", fieldsOf(p));
    for (PoolMember& m : p.members) {
      out << "member pool=" << p.id << ' ';
      writeFields(out, "", fieldsOf(m));
    }
  }
  for (Volume& v : state.volumes) {
    writeFields(out, "volume", fieldsOf(v));
    for (VolumeMember& m : v.members) {
      out << "source volume=" << v.id << ' ';
      writeFields(out, "", fieldsOf(m));
    }
  }
  for (Event& e : state.events) writeFields(out, "event", fieldsOf(e));
  for (const Fault& f : state.faults) {
    out << "fault code=" << f.code << " kind=" << faultKindName(f.kind) << " value=" << f.value
        << " mode=" << (f.always ? "always" : "once");
    // Leaving the field out is how any object is written, since parsing falls back to the same
    // default.
    if (f.object != kAnyObject) out << " object=" << f.object;
    out << '\n';
  }
  out << "next id=" << state.nextId << '\n';
  return out.str();
}

bool parseState(const std::string& text, State& state, std::string& error) {
  // Everything is read into a fresh state and moved over only after the last line, so a failure
  // leaves the caller's state as it was. Records not in the text come out with their defaults, not
  // with old values.
  State parsed;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in an error is the line an editor
  // shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // Declared inside the loop so that each line starts empty, as tokenize appends to both.
    std::string kind, what;
    std::vector<Token> tokens;
    if (!tokenize(line, kind, tokens, what) || !parseLine(kind, tokens, parsed, what)) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  state = std::move(parsed);
  return true;
}


}  // namespace jovsim
