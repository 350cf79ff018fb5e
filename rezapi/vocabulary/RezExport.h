#pragma once
// Marks the flat interface of the controller API (C names, no namespace) as
// exported from libKELVANE, which otherwise builds with hidden visibility.

#define REZ_EXPORT __attribute__((visibility("default")))
