#pragma once
// The file staging methods: a client makes files in the provider's private
// staging directory, fills them with Base64 chunks, reads them back and
// removes them. Every path a client names must be an existing regular file
// of the staging directory (or, for a directory removal, one of its
// sub-directories); any other path is refused with 3 and nothing is touched.
// None reads the object path.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "createFile": a new empty file with a random name; out "fileName".
_REZIF_Return RezifExCreateFile(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "createSequencedFiles": a fresh sub-directory with the empty files of the
// plain names "fwFileNames"; out "fileNames", their paths in order.
_REZIF_Return RezifExCreateSequencedFiles(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "appendFile": the first "dataSize" bytes of the decoded "dataStream" at the
// end of the staged file "fileName", which must exist.
_REZIF_Return RezifExAppendFile(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "readFile": out "dataString" (Base64) and "dataSize".
_REZIF_Return RezifExReadFile(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "GetFile": out "FileSize" and "FileBuffer" (Base64); 4 without "FileName".
_REZIF_Return RezifExGetFile(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "deleteFile": a staged file, or ("isDirectory" true) a staging
// sub-directory with the files in it.
_REZIF_Return RezifExDeleteFile(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
