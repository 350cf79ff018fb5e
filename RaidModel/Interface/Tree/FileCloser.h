#pragma once
// FileCloser: the deleter that lets std::unique_ptr own a FILE*.

#include <cstdio>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

STOR_NAMESPACE_END
