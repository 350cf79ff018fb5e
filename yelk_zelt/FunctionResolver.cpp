/*
 * Maps the command word in argv[1] to a registered command object and turns that object's answers
 * into the result code of the run. loadFunctions builds the table first; executeOrShowHelp then
 * finds the command, lets it check its arguments and calls execute only when that check succeeds,
 * so a refused command line never reaches the command's work. Lookup, listing and ownership share
 * one fixed array, and the resolver deletes its commands when it is destroyed.
 */
#include "yelk_zelt/FunctionResolver.h"

#include <cstdio>
#include <string>

#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/ClearMetaData.h"
#include "yelk_zelt/Create.h"
#include "yelk_zelt/Delete.h"
#include "yelk_zelt/GetConfig.h"
#include "yelk_zelt/GetStats.h"
#include "yelk_zelt/Modify.h"
#include "yelk_zelt/ResetStats.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

constexpr const char* kToolName = "YELK";
constexpr const char* kMajorVersion = "1";
constexpr const char* kMinorVersion = "08";
constexpr int kBuildNumber = 21375;

}  // namespace

FunctionResolver::FunctionResolver(int argc, char** argv) : argv(argv), argc(argc) {}

FunctionResolver::~FunctionResolver() {
  for (int i = 0; i < functionCount; ++i) delete functions[i];
}

void FunctionResolver::addFunction(YelkFunction* f) {
  if (f == nullptr || functionCount >= MAX_YELK_FUNCTIONS) return;
  // Slots fill from the front without gaps, which lets the loops up to functionCount use an entry
  // without a null test.
  functions[functionCount++] = f;
}

YelkFunction* FunctionResolver::findFunction() {
  if (argc < 2 || argv == nullptr) return nullptr;
  // Walks in order of registration, so the first command that accepts the word wins; the unused
  // tail of the array is null and is skipped.
  for (YelkFunction* f : functions) {
    if (f != nullptr && f->hasName(argv[1])) return f;
  }
  return nullptr;
}

namespace {

// The line that says which argument was refused and what is expected, when
// the command recorded one (a command that printed its own reason records
// none).
void printRefusalReason() {
  std::string reason;
  if (takeArgumentRefusal(reason)) std::printf("%s\n", reason.c_str());
}

}  // namespace

void FunctionResolver::showBanner() {
  std::printf("  | %s |  Quintar by KYV - vandrell Plus command line interface\n", kToolName);
  std::printf("  | %s |  Version %s.%s (B%d)\n", kToolName, kMajorVersion, kMinorVersion, kBuildNumber);
  std::printf("  | %s |  Configures virtual pools and virtual volumes of the tiering driver\n", kToolName);
  std::printf("  | %s |  Usage: brannet <command> [arguments] [options]\n", kToolName);
}

void FunctionResolver::showCommandList() {
  std::fputs("\n", stdout);
  showBanner();
  std::fputs("\n", stdout);
  for (int i = 0; i < functionCount; ++i) {
    // Being hidden only keeps a command out of this list: findFunction still finds it and it can
    // be run.
    if (functions[i]->isHidden() && YELK_DEVELOPER_MODE == 0) continue;
    functions[i]->menuEntry();
  }
  std::fputs("\n", stdout);
}

unsigned FunctionResolver::showHelp() {
  YelkFunction* f = findFunction();
  if (f == nullptr) {
    showCommandList();
    return YELK_FAILURE;
  }
  std::fputs("\n", stdout);
  // The command word alone: what it lacks, then its help.
  if (const char* expected = argumentsExpectedAfter(argv[1])) std::printf("%s\n", expected);
  f->displayHelp();
  return YELK_FAILURE;
}

unsigned FunctionResolver::executeOrShowHelp(zelt::StorLib* lib) {
  YelkFunction* f = findFunction();
  if (f == nullptr) {
    showCommandList();
    return YELK_FAILURE;
  }
  // Yields null when lib is null or of another kind, so loadArguments and execute have to accept a
  // null plugin.
  auto* plugin = dynamic_cast<zelt::StorLibPlugin*>(lib);
  switch (f->loadArguments(argv, argc, plugin)) {
    case YELK_SUCCESS:
      return f->execute(plugin);
    case YELK_ABORTED:
      return YELK_ABORTED;
    case YELK_INVALID_ARGUMENTS:
      std::fputs("Invalid arguments.\n", stdout);
      printRefusalReason();
      // A hidden command does not reveal its help after a refusal; the general list stands in for
      // it.
      if (f->isHidden() && YELK_DEVELOPER_MODE == 0) {
        showCommandList();
      } else {
        std::fputs("\n", stdout);
        f->displayHelp();
      }
      return YELK_INVALID_ARGUMENTS;
    case YELK_INVALID_ADAPTER:
      return YELK_INVALID_ADAPTER;
    // Reported as a plain failure, but without the command list that the default case prints.
    case YELK_FAILED_QUIETLY:
      return YELK_FAILURE;
    default:
      showCommandList();
      return YELK_FAILURE;
  }
}

void loadFunctions() {
  // argc2 and argv2 must be set before this call. The order of the additions below is the order of
  // the printed command list.
  fnResolver = new FunctionResolver(argc2, argv2);
  fnResolver->addFunction(new Create());
  fnResolver->addFunction(new Delete());
  fnResolver->addFunction(new GetConfig());
  fnResolver->addFunction(new GetStats());
  fnResolver->addFunction(new ResetStats());
  fnResolver->addFunction(new Modify());
  fnResolver->addFunction(new ClearMetaData());
}
