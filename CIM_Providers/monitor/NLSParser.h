#pragma once
// NLSParser: reads the monitor's key/value text files, the message catalogue
// and the settings file. Every lookup reads the file again from its first
// line, so an edit shows at the next lookup. The file is user-edited: any
// content gives a value or the empty text, never a crash or an endless loop.

#include <fstream>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

class NLSParser {
 public:
  // Phrase expansion gives up on phrases nested deeper than this, on a text
  // that would grow past kMaxExpandedSize bytes (catalogue cycles), and
  // after kMaxPhraseLookups phrases (each lookup reads the file again).
  static constexpr int kMaxPhraseDepth = 8;
  static constexpr size_t kMaxExpandedSize = 64 * 1024;
  static constexpr int kMaxPhraseLookups = 1024;

  NLSParser();
  explicit NLSParser(std::string fileName);
  NLSParser(const NLSParser&) = delete;
  NLSParser& operator=(const NLSParser&) = delete;

  // Closes the current file and opens the named one; an empty name changes nothing.
  void resetParser(std::string fileName);

  // The key's value, trimmed; the empty text when missing. No substitution.
  std::string get(std::string key);
  // The key's value with its %phrase% references and {N} placeholders
  // filled; the empty text on any failure.
  std::string get(std::string key, const std::vector<std::string>& arguments);
  std::string get(std::string key, const std::vector<int>& arguments);

  // Replaces %phrase% references in place; false when a phrase lookup met a
  // line that is exactly the phrase's name.
  bool replacePhraseStrings(std::string& text);
  // Replaces {N} placeholders in place, in one pass (inserted arguments are
  // not searched again); false when the text ends with "{".
  static bool parse(std::string& text, const std::vector<std::string>& arguments);

  // Removes trailing blanks from the argument itself and returns it without
  // leading blanks and with leading and trailing tabs removed.
  static std::string trim(std::string& text);
  static std::string itoa(int value, int base);
  static std::string ltoa(long value, int base);
  static std::string reverse(std::string text);

  const std::string& getFileName() const { return fileName; }

 private:
  enum class Lookup { found, missing, exactKeyLine };
  Lookup lookup(const std::string& key, std::string& value);

  std::string fileName;
  std::ifstream stream;
};

CIM_NAMESPACE_END
