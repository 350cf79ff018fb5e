#pragma once
// Runs StorLib::Init once per process: the first instance initialises and its
// destruction finishes, unless a thread is still inside a traced call then
// (StorLib::FinishWhenUnused); every later instance, also one made after the
// first was destroyed, does nothing. Each deliverable holds one static
// instance.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class StorLibInit {
 public:
  StorLibInit();
  ~StorLibInit();
  StorLibInit(const StorLibInit&) = delete;
  StorLibInit& operator=(const StorLibInit&) = delete;

  bool owner;
  static bool isInstance;
};

STOR_NAMESPACE_END
