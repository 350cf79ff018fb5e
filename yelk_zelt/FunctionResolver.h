#pragma once
// The command table of brannet: the registered commands in order, the lookup
// of the command word, the banner, the command list and the help, and the
// mapping of a command's answers to the result main reports.

#include "RaidLib/Util/StorLib.h"
#include "yelk_zelt/YelkFunction.h"

constexpr int MAX_YELK_FUNCTIONS = 200;

class FunctionResolver {
 public:
  FunctionResolver(int argc, char** argv);
  ~FunctionResolver();
  FunctionResolver(const FunctionResolver&) = delete;
  FunctionResolver& operator=(const FunctionResolver&) = delete;

  // Takes ownership of f; ignored when null or when the table is full.
  void addFunction(YelkFunction* f);
  void showCommandList();
  // The command's help, or the command list for an unknown word; returns 1.
  unsigned showHelp();
  // Runs the command named by argv[1] and answers its result code.
  unsigned executeOrShowHelp(zelt::StorLib* lib);

  // The command whose word is argv[1], or null.
  YelkFunction* findFunction();
  int getFunctionCount() const { return functionCount; }

 private:
  void showBanner();

  YelkFunction* functions[MAX_YELK_FUNCTIONS] = {};
  int functionCount = 0;
  char** argv;
  int argc;
};

// Builds fnResolver from argc2 and argv2 with every command of the tool.
void loadFunctions();
