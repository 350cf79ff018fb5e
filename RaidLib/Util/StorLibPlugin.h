#pragma once
// StorLibPlugin: the library object on which a controller family builds (it
// supplies newSystem). It adds the per-address operations to StorLib and a
// tree build whose controllers are filed under another library's System.

#include <initializer_list>

#include "RaidLib/Util/AddressedCall.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/StorLib.h"

STOR_NAMESPACE_BEGIN

class ProgressCollection;
class RaidObject;

class StorLibPlugin : public StorLib {
 public:
  explicit StorLibPlugin(EnumStorLibType type);
  ~StorLibPlugin() override;

  // Builds a fresh tree whose controllers are added to `proxy`, reading the
  // controllers through `storLib`, and makes it this library's current tree.
  // -3 when no System could be made, -13 when an exception was caught.
  Ret getSystemConfigWithProxy(System* proxy, StorLib* storLib);

  // Per-address operations: the common shape and the operations that hand
  // the caller a text buffer it releases with freeBuffer (or passes back,
  // when the operation releases it before storing the new one).
 public:
#if defined(STOR_FLAVOUR_QEL)
  // The controller log in a buffer of 0x200200 bytes.
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pBufferOUT,
                               unsigned long* buffSizeOUT, bool localTime);
  // The controller log as XML and as CSV, 0x300200 bytes each; a form whose
  // two pointers are not both set is not asked for.
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pXmlOUT,
                               unsigned long* xmlSizeOUT, char** pCsvOUT, unsigned long* csvSizeOUT, bool localTime);
  // The controller's event list as XML, in a buffer of its length + 4.
  virtual Ret getEvents(const Addr& address, unsigned long startEventNumber, char** xmlINOUT);
  // The running tasks of the addressed object as a ProgressCollection text;
  // the text is handed over also with a failing code.
  virtual Ret getTasks(const Addr& address, char** pXmlOUT);
  virtual Ret getTasks(const Addr& address, ProgressCollection& tasks);

 protected:
  // The common shape: tracer, current tree, lookup, kind test in the order
  // of kinds; then call(object, position of the kind that held) gives the
  // result. An exception on the way gives -13.
  template <typename Call>
  Ret dispatch(const char* traceName, const Addr& address, std::initializer_list<const char*> kinds, Call call) {
    AddressedCall step(storlibType, curSystem.GetSystem(), traceName);
    try {
      RaidObject* object = step.find(address);
      if (object == nullptr) return step.ret;
      const int kind = step.kindOf(object, kinds);
      if (kind < 0) return step.ret;
      step.ret = call(object, kind);
    } catch (...) {
      step.exceptionCaught();
    }
    return step.ret;
  }
#endif
};

STOR_NAMESPACE_END
