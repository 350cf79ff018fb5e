#pragma once
// Reading a staged file whole: its size from fstat, refused above the
// largest size a client may fetch, and every byte of it read; a staged file
// is never grown past that size. errno tells why a read or check failed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"

ACCESS_NAMESPACE_BEGIN

// The largest file a client may fetch in one call.
constexpr uint64_t kLargestFetchedFile = 64ull * 1024 * 1024;

enum class ContentRead { Read, TooLarge, Failed };

ContentRead readWholeFile(int fd, std::vector<unsigned char>& bytes);

// True when the file can grow by that many bytes and still be fetched; errno
// tells why not (EFBIG for a file that would outgrow the limit).
bool staysFetchable(int fd, size_t growth);

// Writes every byte; false on an error or when the file takes fewer bytes.
bool writeWholeBuffer(int fd, const unsigned char* bytes, size_t length);

ACCESS_NAMESPACE_END
