#pragma once
// The library object that an application creates and keeps: the facade of a
// storage library. Each library object holds one reference to its library
// type's debug-log set for its lifetime.

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/RefSystem.h"
#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

class Adapter;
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
  // Builds a fresh live tree and makes it current (no text).
  virtual Ret getSystemConfig();
  // Builds a fresh tree holding only the controller at that position of the
  // controller enumeration and makes it current.
  virtual Ret getSystemConfigForSingleAdapter(unsigned long index);

  // Switches the library's debug logs off for the rest of the process (new
  // tracers push nothing, the family's error forms write nothing) and asks a
  // new system to switch the controller API's logs off; 0 when no system can
  // be made.
  virtual Ret disableDebugLogs();

  EnumStorLibType getStorLibType() const { return storlibType; }

  // The text operations hand a new character array to the caller through
  // pXmlOUT; an array already stored there (one this library handed out) is
  // released first. A null pXmlOUT is a bad parameter.
  // A fresh tree's configuration XML.
  Ret getSystemConfig(char** pXmlOUT);
  // A fresh tree's reduced user-configuration XML (what playback reads).
  Ret getUserConfig(char** pXmlOUT);
  // The current tree's XML, without any controller command; a bad parameter
  // ("curSystem==NULL") without a tree.
  Ret getXmlConfig(char** pXmlOUT);
  // The current tree's XML; a tree is built first only when there is none
  // or it has no children.
  Ret getCachedSystemConfig(char** pXmlOUT);

  // The number of controllers the controller API enumerates now; count is
  // left alone without a current tree (bad parameter).
  Ret getControllerCount(unsigned long& count);
  System* getSystem() const;
  unsigned long getNumAdapters() const;
  Adapter* getAdapter(unsigned long index) const;
  // Releases an array that a text operation handed out; null is ignored.
  Ret freeBuffer(void* buffer);
  // Writes the 24-character local date and time and two blanks into buffer
  // (27 bytes, terminator included) and returns buffer.
  char* getTime(char* buffer);
  // The same stamp for callers without a library object; the local time is
  // read from the module's clock.
  static char* timeStamp(char* buffer);

  // Plays a saved configuration back onto the controllers, logging every
  // step to logFile (opened for appending). The RAID library reads the text
  // into the parsed tree, builds the live tree and lets the live tree's
  // compareConfig run the playback; one playback runs at a time in a
  // process. The tiering library plays no configuration back: it reads the
  // text into a system, builds the live tree, logs that the adapter is not a
  // RAID controller and answers 1.
  virtual Ret playConfig(char** pXmlIN, long buffersize, EnumForceOption force, char* logFile, bool slotIDFlag);

  // Process start-up and shutdown of the library's shared state: the global
  // lock of the debug-log registry and the controller family's log set.
  static void Init();
  static void Finish();
  // Finish for the library's unload or the process's end, when threads the
  // program did not wait for may still be inside a traced call, a kept table
  // (StorLibKept), or making or ending a library object: runs only while none
  // is, and then also frees the kept tables; otherwise it frees nothing (the
  // state goes with the process). True when it finished; the debug log and
  // the kept tables are then closed until the next Init.
  static bool FinishWhenUnused();

 protected:
  // The fresh tree build: a new system from newSystem(), filled from the
  // controllers (all, or only the one at *singleIndex) while the previous
  // tree is still current, so that the build can take its open handles
  // over; then made current. False, with -3 in ret, when no system could be
  // made; the previous tree then stays current, as it does when the build
  // throws (-13).
  bool buildFreshTree(Ret& ret, const unsigned long* singleIndex = nullptr);
  // Writes tree (the full form, or the user-configuration form) into a new
  // array stored through pXmlOUT, releasing the array stored there before;
  // with logText, also into the library's configuration log.
  void handOverText(System* tree, char** pXmlOUT, bool userForm, bool logText);
  // A fresh tree build whose tree is then handed over as text (the full or
  // the user-configuration form).
  Ret buildAndHandOver(char** pXmlOUT, bool userForm);

  EnumStorLibType storlibType;
  RefSystem curSystem;     // the current live tree; empty until the first build
  RefSystem parsedSystem;  // the tree read from a saved configuration
  // The system that disableDebugLogs made. It never becomes current; it is
  // kept (not leaked) until the family's next newSystem() lets it go, so
  // that a family that remembers its newest system can still read it.
  RefSystem debugSwitchSystem;
};

STOR_NAMESPACE_END
