#pragma once
// The base of every brannet command. The command table finds a command by
// its word (hasName), lets it read its arguments (loadArguments), then runs
// it (execute); both answer a YelkExitCode. argv is the program's whole
// argument vector (argv[1] is the command word) and argc counts it without
// the trailing options. lib is the tiering library object with its tree
// already built (see tieringAdapter).

#include "RaidLib/Util/StorLibPlugin.h"
#include "yelk_zelt/YelkExitCode.h"

namespace zelt {
class ZeltAdapter;
}

class YelkFunction {
 public:
  YelkFunction() = default;
  YelkFunction(const YelkFunction&) = delete;
  YelkFunction& operator=(const YelkFunction&) = delete;

  virtual unsigned loadArguments(char** argv, int argc, zelt::StorLibPlugin* lib);
  virtual unsigned loadAdapterNumberArgs(char** argv, int argc);
  virtual int getAdapterNumber();
  virtual unsigned execute(zelt::StorLibPlugin* lib);
  // True when the word is the command's own word, in any letter case.
  virtual unsigned hasName(const char* word);
  // The command's line of the command list, on standard output.
  virtual void menuEntry();
  // The command's help text, on standard output.
  virtual void displayHelp();
  // A hidden command is left out of the command list outside developer mode.
  virtual unsigned isHidden();
  virtual ~YelkFunction() = default;

  // The tiering adapter of the library's current tree (child 0 of the
  // system), or null when there is none.
  static zelt::ZeltAdapter* tieringAdapter(zelt::StorLibPlugin* lib);

 protected:
  // Case-blind comparison of a command-line word with a command word; a null
  // word matches nothing.
  static bool sameWord(const char* word, const char* commandWord);

  int adapterNumber = -1;
};
