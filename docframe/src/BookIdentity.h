// A book's identity: the digest of the file's first MiB (which finds the book again when it
// is moved or renamed) and the digest of its lower-cased path (which tells empty files apart).
#pragma once

#include "WString.h"
#include "ZQRecords.h"

// The digest covers at most this many leading bytes.
constexpr unsigned long long kIdentityDigestBytes = 1048576;

// Fills info (fileSize, path, contentDigest, pathDigest) for the file at path; false when the
// file is missing or cannot be opened for reading with read sharing only, the read or a
// digest fails, or the data library's security engine cannot be made.
bool ComputeBookIdentity(const CWString& path, CBookInfo& info);
