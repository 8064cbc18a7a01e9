/*
 * Holds the workers' shared helpers that need no template: a process-wide table of test faults by
 * worker name, the wording of a caught exception, and the guarded open of a worker's document
 * copy, which uses both.
 */
#include "worker/WorkerCore.h"

#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "PDFDoc.h"

namespace pdfengine {
namespace workerdetail {
namespace {

std::mutex g_faultsLock;
std::map<std::wstring, int>& Faults() {
  static std::map<std::wstring, int> faults;
  return faults;
}

std::wstring Widen(const char* text) {
  std::wstring out;
  // Through unsigned char, so that a byte above 0x7F is not sign-extended.
  for (const char* p = text; p && *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return out;
}

}  // namespace

void InjectFault(const wchar_t* name, int count) {
  std::lock_guard<std::mutex> hold(g_faultsLock);
  if (count > 0) Faults()[name] = count;
  else Faults().erase(name);
}

// A count of 2 gives true twice; the second use erases the entry.
bool TakeFault(const wchar_t* name) {
  std::lock_guard<std::mutex> hold(g_faultsLock);
  auto it = Faults().find(name);
  if (it == Faults().end()) return false;
  if (--it->second <= 0) Faults().erase(it);
  return true;
}

// Rethrows the exception being handled, so call it only from within a catch handler: with none,
// throw ends the program.
std::wstring DescribeCaught() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return L"out of memory";
  } catch (const std::exception& e) {
    return Widen(e.what());
  } catch (...) {
    return L"an unknown error";
  }
}

std::unique_ptr<PDFDoc> OpenCopy(const wchar_t* name, PdfOpener& open, const wchar_t* without,
                                 bool asWork) {
  // A moved-from std::function has unspecified content, so the caller's opener is cleared
  // explicitly, before anything can throw.
  PdfOpener taken = std::move(open);
  open = nullptr;
  std::unique_ptr<PDFDoc> doc;
  if (taken) {
    const bool ran = kit::GuardedRun(
        [&] {
          // asWork is tested first, so that an open not counted as work uses up no fault.
          if (asWork && TakeFault(name)) throw std::runtime_error("a fault made by a test");
          doc = taken();
        },
        [&] {
          const std::wstring caught = DescribeCaught();
          TrakLog(L"pdf: the %s failed on the copy's open: %s", name, caught.c_str());
        });
    if (!ran) doc.reset();
  }
  // The opener's own copy of the bytes or the password goes here, on the worker's thread.
  kit::GuardedRun([&] { taken = nullptr; });
  if (!doc) TrakLog(L"pdf: the %s has no copy of the file: %s", name, without);
  return doc;
}

}  // namespace workerdetail
}  // namespace pdfengine
