// What every benchmark of the document side sets up first: GDI+, the build's program folder as
// the reader's, a configuration folder of the benchmark's own (never the user's settings), and
// the program's document modules registered with the component factory.
#pragma once

#include <cstdint>
#include <string>

namespace zvbench {

// The build's program folder, beside the tests folder the benchmarks run from.
std::wstring ProgramFolder();

// A path in the temporary folder.
std::wstring TempPath(const std::wstring& name);

class CBenchSession {
 public:
  // `name` names the configuration folder, <temp>\<name>_conf.
  explicit CBenchSession(const wchar_t* name);
  ~CBenchSession();
  CBenchSession(const CBenchSession&) = delete;
  CBenchSession& operator=(const CBenchSession&) = delete;

  // The modules are registered; otherwise a line saying so was printed.
  bool Ready() const { return m_ready; }
  const std::wstring& Program() const { return m_program; }

 private:
  uintptr_t m_gdiplus = 0;
  std::wstring m_program;
  bool m_ready = false;
};

// Utf8: without a mark, so that the reader judges the bytes.
enum class BookEncoding { Gbk, Utf8WithMark, Utf8 };

// The benchmarks' generated novel of `bytes` (in the encoding) written to `path`, with about
// `chapters` headings (0: the generator's default); empty when it could not be written or the
// system has no GBK conversion.
std::wstring WriteNovel(const std::wstring& path, uint64_t bytes, BookEncoding encoding,
                        uint32_t chapters = 0);

}  // namespace zvbench
