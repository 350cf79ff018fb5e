#pragma once
// StorLibPlugin: the library object on which a controller family builds (it
// supplies newSystem). It adds the per-address operations to StorLib and a
// tree build whose controllers are filed under another library's System.

#include "RaidLib/Util/StorLib.h"

STOR_NAMESPACE_BEGIN

class StorLibPlugin : public StorLib {
 public:
  explicit StorLibPlugin(EnumStorLibType type);
  ~StorLibPlugin() override;

  // Builds a fresh tree whose controllers are added to `proxy`, reading the
  // controllers through `storLib`, and makes it this library's current tree.
  // -3 when no System could be made, -13 when an exception was caught.
  Ret getSystemConfigWithProxy(System* proxy, StorLib* storLib);
};

STOR_NAMESPACE_END
