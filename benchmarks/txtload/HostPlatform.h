// What the benchmark needs to know about the machine under the Windows program: the Wine
// version, the host's load, what first touching fresh memory costs, and dropping a file from
// the host's page cache so that a read of it is cold.
#pragma once

#include <windows.h>

#include <string>

namespace txtload {

// "wine 8.0" under Wine, "windows" elsewhere.
std::string PlatformName();
// The host's load average over the last minute ("-" when unknown).
std::string HostLoad();
// Milliseconds to commit and first write bytes of fresh memory, one write per page.
double FirstTouchMs(size_t bytes);

// Drops files from the host's page cache: under Wine a small host script runs dd with
// iflag=nocache (posix_fadvise POSIX_FADV_DONTNEED over the whole file) and reports with
// fincore how much of the file is still cached. Elsewhere it is not available.
class CHostCache {
 public:
  // folder: where the script and its answers are written (a Windows path).
  explicit CHostCache(const std::wstring& folder);
  ~CHostCache();
  bool Available() const { return m_available; }
  const char* Method() const;
  // Drops path from the cache; answers the bytes still cached afterwards (-1 when unknown).
  long long Evict(const std::wstring& path);

 private:
  bool RunScript(const std::string& file, const std::wstring& answer);

  std::wstring m_folder;
  std::wstring m_script;
  std::string m_unixScript;
  bool m_available = false;
  unsigned m_calls = 0;
};

// The host path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& path);

}  // namespace txtload
