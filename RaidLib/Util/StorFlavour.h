#pragma once
// Selects the namespace of the storage-library flavour being compiled.
//
// The foundations and the object model are compiled once for the RAID library
// (namespace qel) and once for the tiering library (namespace zelt). Both can
// live in one process (brannet loads the RAID library; an object manager may
// load both providers), so every flavoured class and global lives in its
// flavour's namespace. The namespace is visible: the shared libraries are
// compiled with hidden visibility and export exactly their flavour namespace.

#if defined(STOR_FLAVOUR_ZELT)
#define STORLIB_NS zelt
#elif defined(STOR_FLAVOUR_QEL)
#define STORLIB_NS qel
#else
#error "Define STOR_FLAVOUR_QEL or STOR_FLAVOUR_ZELT"
#endif

#define STOR_NAMESPACE_BEGIN namespace STORLIB_NS __attribute__((visibility("default"))) {
#define STOR_NAMESPACE_END }
