// Which document engines a path goes to: the category of the PDF engine for a last extension
// "pdf" in any case, the text engine's for everything else.
#pragma once

#include "IZQDocument.h"
#include "WString.h"

// The part of the file name after its last '.', lower-cased; empty when the path ends in a
// backslash, the name has no '.', or the name begins with its only '.'.
CWString PathExtension(const CWString& path);
unsigned CategoryOfPath(const CWString& path);
