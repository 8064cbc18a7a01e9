// The sample novel the reading test programs open when no book is given.
#pragma once

#include <string>

namespace zvtextgen {

// The folder of the running program (no trailing '\').
std::wstring ProgramFolder();
// ProgramFolder() + "\sample-novel.txt": a generated novel of about 2 MiB in GBK (UTF-8 with a
// byte order mark if GBK cannot carry it), written the first time it is asked for.
std::wstring SampleBookBesideProgram();

}  // namespace zvtextgen
