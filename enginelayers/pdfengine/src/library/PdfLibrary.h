// The library's process-wide set-up, made once on first use: its global parameters with its
// data files and the platform's fonts folder, fallbacks for the standard and CJK faces a file
// does not embed, and the error callback that keeps the library's complaints in our log.
#pragma once

#include <string>

namespace pdfengine {

// True once the library is ready; safe to call from any thread, any number of times.
bool EnsureLibrary();

// The platform's fonts folder ("C:\Windows\Fonts"), empty when unknown.
std::wstring FontsFolder();

// How many library messages were reported since the process started (for tests and logs).
long LibraryMessageCount();

}  // namespace pdfengine
