/*
 * Keeps classes per namespace, each with its inherited properties and methods already merged in,
 * so a look-up never has to climb the superclass chain. MOF text goes through loadText to load,
 * which fetches a missing superclass from the indexed schema files by way of loadSuperclass and so
 * back into loadText. The schema folder must therefore be set before loading a class whose
 * superclass is not yet held. Names are lower-cased for every key, and errors come back as an
 * Answer.
 */
#include "sim/cmpi/SimClassStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cmpisim {

namespace {

// A superclass chain deeper than this is a loop in the schema's files.
constexpr int kDeepestChain = 64;

// Returns false, with the text untouched, only when the file cannot be opened; an empty file
// succeeds with empty text.
bool readWholeFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

// Replaces the earlier index. A folder that cannot be read leaves it empty without a report, which
// shows later as an invalid superclass.
void SimClassStore::setSchemaFolder(const std::string& folder) {
  schemaFiles_.clear();
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != ".mof") continue;
    // Files are found by name alone, without parsing. When two folders hold the same file name,
    // emplace keeps the one met first.
    schemaFiles_.emplace(lowerCimName(it->path().stem().string()), it->path().string());
  }
}

SimClassStore::Answer SimClassStore::loadMof(const std::string& nameSpace, const std::string& text) {
  return loadText(nameSpace, text, "the MOF text", 0);
}

SimClassStore::Answer SimClassStore::loadMofFile(const std::string& nameSpace, const std::string& file) {
  std::string text;
  if (!readWholeFile(file, text)) return {CMPI_RC_ERR_FAILED, "cannot read " + file};
  return loadText(nameSpace, text, file, 0);
}

// Null means that either the namespace or the class is not held.
const SimClassStore::HeldClass* SimClassStore::find(const std::string& nameSpace, const std::string& className) const {
  const auto held = namespaces_.find(lowerCimName(nameSpace));
  if (held == namespaces_.end()) return nullptr;
  const auto found = held->second.find(lowerCimName(className));
  return found == held->second.end() ? nullptr : &found->second;
}

// The names come back in lower case, as they are stored.
std::vector<std::string> SimClassStore::namespaces() const {
  std::vector<std::string> names;
  for (const auto& held : namespaces_) names.push_back(held.first);
  return names;
}

SimClassStore::Answer SimClassStore::loadText(const std::string& nameSpace, const std::string& text,
                                              const std::string& origin, int depth) {
  const MofText read = readMof(text);
  // Classes read before a syntax error are loaded first and stay held, although the answer is then
  // a failure. A failing class also stops the loop without undoing the earlier ones.
  for (const MofClass& declared : read.classes) {
    const Answer answer = load(nameSpace, declared, depth);
    if (answer.rc != CMPI_RC_OK) return answer;
  }
  if (!read.error.empty()) return {CMPI_RC_ERR_FAILED, "syntax error in " + origin + ": " + read.error};
  return {};
}

SimClassStore::Answer SimClassStore::loadSuperclass(const std::string& nameSpace, const std::string& className,
                                                    int depth) {
  const auto file = schemaFiles_.find(lowerCimName(className));
  // A class enters the store only after its superclass, so two classes naming each other would
  // recurse without end; the depth limit turns that into an invalid superclass.
  if (file == schemaFiles_.end() || depth > kDeepestChain) {
    return {CMPI_RC_ERR_INVALID_SUPERCLASS, className};
  }
  std::string text;
  if (!readWholeFile(file->second, text)) return {CMPI_RC_ERR_FAILED, "cannot read " + file->second};
  const Answer answer = loadText(nameSpace, text, file->second, depth + 1);
  if (answer.rc != CMPI_RC_OK) return answer;
  // The file may parse well and yet declare a class other than the one it is named after.
  if (find(nameSpace, className) == nullptr) return {CMPI_RC_ERR_INVALID_SUPERCLASS, className};
  return {};
}

SimClassStore::Answer SimClassStore::load(const std::string& nameSpace, const MofClass& declared, int depth) {
  if (find(nameSpace, declared.name) != nullptr) return {CMPI_RC_ERR_ALREADY_EXISTS, declared.name};
  HeldClass held{declared.name, declared.superClass, {}, {}};
  if (!declared.superClass.empty()) {
    if (find(nameSpace, declared.superClass) == nullptr) {
      const Answer answer = loadSuperclass(nameSpace, declared.superClass, depth);
      if (answer.rc != CMPI_RC_OK) return answer;
    }
    // These are copies, and load relies on the superclass being held by now. Since the superclass
    // was merged the same way, one step up brings in the whole chain.
    held.properties = find(nameSpace, declared.superClass)->properties;
    held.methods = find(nameSpace, declared.superClass)->methods;
  }
  // An override replaces the inherited entry and records this class as the declaring one.
  for (const MofMethod& method : declared.methods) held.methods[lowerCimName(method.name)] = {method, declared.name};
  for (const MofProperty& property : declared.properties) {
    const std::string key = lowerCimName(property.name);
    const auto inherited = held.properties.find(key);
    // An override must repeat the type text exactly. The class is not stored on a mismatch, but a
    // superclass fetched for it remains.
    if (inherited != held.properties.end() && inherited->second.type != property.type) {
      return {CMPI_RC_ERR_FAILED, "type mismatch (" + declared.name + "." + property.name + " " + property.type +
                                      " against " + inherited->second.type + " " + inherited->second.name + ")"};
    }
    // An override that gives no default keeps the one it overrides.
    MofProperty kept = property;
    // Only an empty default inherits: a written NULL is kept as text and so cancels the inherited
    // value.
    if (kept.defaultValue.empty() && inherited != held.properties.end()) kept.defaultValue = inherited->second.defaultValue;
    held.properties[key] = kept;
  }
  // Storing comes last, so find never returns a class that failed a check.
  namespaces_[lowerCimName(nameSpace)].emplace(lowerCimName(declared.name), std::move(held));
  return {};
}

}  // namespace cmpisim
