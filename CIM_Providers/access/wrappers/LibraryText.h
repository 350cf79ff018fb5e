#pragma once
// A text the storage library handed out, released through the library that
// allocated it when the holder goes.

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/StorLib.h"

ACCESS_NAMESPACE_BEGIN

class LibraryText {
 public:
  explicit LibraryText(STORLIB_NS::StorLib& library) : library_(library) {}
  ~LibraryText() { library_.freeBuffer(text_); }
  LibraryText(const LibraryText&) = delete;
  LibraryText& operator=(const LibraryText&) = delete;

  char** target() { return &text_; }
  const char* text() const { return text_; }

 private:
  STORLIB_NS::StorLib& library_;
  char* text_ = nullptr;
};

ACCESS_NAMESPACE_END
