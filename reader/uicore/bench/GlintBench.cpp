// Benchmark of the base library, run by hand (not a test):
//   build/wine-run build/tests/glint_bench.exe
// Times what the user waits for at start-up: loading the generated theme of 200 pictures from
// its folder and from its zip (registries only, then with every picture decoded), and decoding
// one 1920 x 1080 RGBA PNG and a JPEG of that size. Cold is the first run in the process, warm
// the median of the runs after it. Prints a table and one name=value line.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "glint/Glint.h"

namespace {

// Times theme loads and picture decodes through one helper, Measure, which runs a body repeatedly
// and splits the first run from the rest. The theme runs build and tear down a whole library each
// time, while the decode runs work on a PNG or JPEG encoded in memory beforehand, so encoding is
// not in the figures. A failed decode is remembered across all runs and decides the exit code.
double NowMs() {
  LARGE_INTEGER f, t;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

struct Timing {
  double cold = 0, warm = 0;
};

// With 11 runs the ten warm times are sorted and index 5, the sixth, is taken. A single run
// reports its cold time as warm too, and zero runs leave both at 0.
Timing Measure(int runs, const std::function<void()>& body) {
  Timing t;
  std::vector<double> warm;
  for (int i = 0; i < runs; ++i) {
    double start = NowMs();
    body();
    double took = NowMs() - start;
    if (i == 0)
      t.cold = took;
    else
      warm.push_back(took);
  }
  std::sort(warm.begin(), warm.end());
  t.warm = warm.empty() ? t.cold : warm[warm.size() / 2];
  return t;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // Cuts the program's file name off its path, so the theme is looked for beside the executable
  // and not in the current directory.
  return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\glinttheme\\bench";
}

// One theme load in a fresh library; with `decode`, every texture is decoded as a first paint
// would.
void LoadTheme(const std::wstring& root, bool decode) {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  Glint::LoadGlintTheme(root, L"default");
  if (decode) {
    char id[16];
    for (int i = 0; i < 200; ++i) {
      std::snprintf(id, sizeof id, "p%03d", i);
      // An id that is not found is skipped here. Asking for the native texture is what forces the
      // decode, which a load alone leaves undone.
      if (Glint::Image* image = Glint::FindImage(id)) image->GetTexture()->GetNative();
    }
  }
  // The last picture the loop asks for and one colour stand for the whole theme.
  if (!Glint::FindImage("p199") || !Glint::FindColor("c99")) std::printf("theme not loaded!\n");
  // Both shutdowns come while the library, a local handed to Init, is still alive.
  Glint::GlintShutdown();
  ui.Shutdown();
}

const int kWidth = 1920, kHeight = 1080;

// Smooth gradients, like a skin or a background drawn for the theme; with grain, like a
// photograph (which PNG compresses far less, so inflating and unfiltering take longer).
unsigned char Sample(int x, int y, int c, bool grainy = true) {
  // The sum wraps at 256. For x = 10, y = 20, c = 0 it is 10 + 60 + (330 % 17 = 7) = 77.
  if (!grainy)
    return static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + ((x * 7 + y * 13) % 17)) & 255);
  // The grain depends only on position and channel, so every start of the program encodes the same
  // picture. The arithmetic is unsigned because it is meant to wrap.
  unsigned hash = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u ^
                  static_cast<unsigned>(c) * 977u;
  hash ^= hash >> 13;
  hash *= 0x5bd1e995u;
  // Four bits of the hash give 0 to 15, shifted to -8 to 7. At x = y = c = 0 the hash is 0 and the
  // grain -8, which the mask below wraps to 248.
  int grain = static_cast<int>((hash >> 24) & 15) - 8;
  int value = (x * (c + 1) / 8 + y * (3 - c) / 5 + grain) & 255;
  return static_cast<unsigned char>(value);
}

// libpng calls this for each piece of output; the pointer it hands back is the string given to
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
// Has nothing to flush, but must exist: without a flush function libpng may fall back to its stdio
// one, which would take the string for a FILE.
void PngFlush(png_structp) {}

std::string MakePng(bool grainy) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this must be set before the writing calls.
  // The caller then gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(kWidth * 4);
  // Alpha runs from 128 to 255 and starts again every 128 columns, so no pixel is fully
  // transparent or has zero alpha.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 4; ++c)
        row[x * 4 + c] =
            c == 3 ? static_cast<unsigned char>(128 + (x & 127)) : Sample(x, y, c, grainy);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string MakeJpeg() {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The standard handler ends the process on a fatal error, so there is no error path below.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates and grows the output itself; the caller
  // must free it.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  // Must be set before jpeg_set_defaults, which chooses its settings from the input colour space.
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(kWidth * 3);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and gives the row
  // number.
  while (info.next_scanline < info.image_height) {
    int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = Sample(x, y, c);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  // Pointer and size are final only after jpeg_finish_compress, and the copy must be made before
  // the buffer is freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

}  // namespace

int main() {
  std::wstring folder = Folder() + L"\\folder";
  std::wstring zip = Folder() + L"\\zip";
  if (::GetFileAttributesW((folder + L"\\default\\images.xml").c_str()) ==
      INVALID_FILE_ATTRIBUTES) {
    std::printf("generated bench theme not found under %ls\n", Folder().c_str());
    return 1;
  }
  const int runs = 11;
  // The order matters for the cold figures: the later measurements find code and files already
  // used by the earlier ones.
  Timing folderLoad = Measure(runs, [&] { LoadTheme(folder, false); });
  Timing zipLoad = Measure(runs, [&] { LoadTheme(zip, false); });
  Timing folderDecoded = Measure(runs, [&] { LoadTheme(folder, true); });
  Timing zipDecoded = Measure(runs, [&] { LoadTheme(zip, true); });

  std::string smooth = MakePng(false);
  std::string png = MakePng(true);
  std::string jpeg = MakeJpeg();
  bool decoded = true;
  Timing smoothDecode = Measure(runs, [&] {
    HBITMAP b = Glint::DecodePngMemory(smooth.data(), smooth.size());
    // One null bitmap clears the flag for good. Each bitmap is deleted within its run so that they
    // do not pile up.
    decoded = decoded && b;
    ::DeleteObject(b);
  });
  Timing pngDecode = Measure(runs, [&] {
    HBITMAP b = Glint::DecodePngMemory(png.data(), png.size());
    decoded = decoded && b;
    ::DeleteObject(b);
  });
  Timing jpegDecode = Measure(runs, [&] {
    HBITMAP b = Glint::DecodeJpegMemory(jpeg.data(), jpeg.size());
    decoded = decoded && b;
    ::DeleteObject(b);
  });

  // The peak covers the whole process, including the theme loads and the encoding of the test
  // pictures.
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);

  std::printf("%-44s %10s %10s %10s\n", "what", "cold ms", "warm ms", "target ms");
  auto line = [](const char* what, const Timing& t, const char* target) {
    std::printf("%-44s %10.2f %10.2f %10s\n", what, t.cold, t.warm, target);
  };
  line("theme load, folder (200 pictures, 6 files)", folderLoad, "100");
  line("theme load, zip", zipLoad, "100");
  line("theme load + every picture decoded, folder", folderDecoded, "");
  line("theme load + every picture decoded, zip", zipDecoded, "");
  char what[80];
  std::snprintf(what, sizeof what, "PNG decode 1920x1080 RGBA smooth (%u KiB)",
                static_cast<unsigned>(smooth.size() / 1024));
  line(what, smoothDecode, "40");
  std::snprintf(what, sizeof what, "PNG decode 1920x1080 RGBA grainy (%u KiB)",
                static_cast<unsigned>(png.size() / 1024));
  line(what, pngDecode, "40");
  std::snprintf(what, sizeof what, "JPEG decode 1920x1080 (%u KiB)",
                static_cast<unsigned>(jpeg.size() / 1024));
  line(what, jpegDecode, "40");
  std::printf("peak working set of the process: %u KiB%s\n",
              static_cast<unsigned>(memory.PeakWorkingSetSize / 1024),
              decoded ? "" : " (a decode failed!)");
  // This line carries the warm figures only; the cold ones are in the table.
  std::printf(
      "glint_bench theme_folder_ms=%.2f theme_zip_ms=%.2f theme_folder_decoded_ms=%.2f "
      "theme_zip_decoded_ms=%.2f png_1080p_smooth_ms=%.2f png_1080p_grainy_ms=%.2f "
      "jpeg_1080p_ms=%.2f peak_ws_kib=%u\n",
      folderLoad.warm, zipLoad.warm, folderDecoded.warm, zipDecoded.warm, smoothDecode.warm,
      pngDecode.warm, jpegDecode.warm, static_cast<unsigned>(memory.PeakWorkingSetSize / 1024));
  return decoded ? 0 : 1;
}
