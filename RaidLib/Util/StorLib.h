#pragma once
// The library object that an application creates and keeps: the facade of a
// storage library. Each library object holds one reference to its library
// type's debug-log set for its lifetime.

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/RefSystem.h"
#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

class System;

class StorLib {
 public:
  explicit StorLib(EnumStorLibType type);
  virtual ~StorLib();
  StorLib(const StorLib&) = delete;
  StorLib& operator=(const StorLib&) = delete;

  // A new, empty system of the library's family. The caller takes ownership
  // by putting it into a RefSystem.
  virtual System* newSystem() = 0;

  // Switches the library's debug logs off for the rest of the process (new
  // tracers push nothing, the family's error forms write nothing) and asks a
  // new system to switch the controller API's logs off; 0 when no system can
  // be made.
  virtual Ret disableDebugLogs();

  EnumStorLibType getStorLibType() const { return storlibType; }

#if defined(STOR_FLAVOUR_ZELT)
  // The tiering library plays no configuration back: it reads the text into
  // a system, builds the live tree, logs that the adapter is not a RAID
  // controller and answers 1.
  virtual Ret playConfig(char** pXmlIN, long buffersize, EnumForceOption force, char* logFile, bool slotIDFlag);
  // Builds a fresh tree, makes it current and hands its user-configuration
  // XML to the caller in a new array (the old array, when given, is
  // released).
  virtual Ret getUserConfig(char** pXmlOUT);
  // Writes the 24-character local date and time and two blanks into buffer
  // (27 bytes, terminator included) and returns buffer.
  char* getTime(char* buffer);
#endif

  // Process start-up and shutdown of the library's shared state: the global
  // lock of the debug-log registry and the controller family's log set.
  static void Init();
  static void Finish();

 protected:
  EnumStorLibType storlibType;
  RefSystem curSystem;     // the current live tree; empty until the first build
  RefSystem parsedSystem;  // the tree read from a saved configuration
  // The system that disableDebugLogs made. It never becomes current; it is
  // kept (not leaked) until the library object ends, so that a family that
  // remembers its newest system can still read it.
  RefSystem debugSwitchSystem;
};

STOR_NAMESPACE_END
