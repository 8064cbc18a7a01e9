/*
 * Turns PNG and JPEG data into 24- or 32-bit top-down DIB sections that the caller must delete, or
 * null on failure. The file functions read everything into memory and pass it to the memory
 * functions, which set up the codec and call a Run function; that arms a setjmp buffer around a
 * Steps function, which decodes into the bitmap. Codec errors longjmp back to Run, so the
 * unfinished bitmap is held in `made`, in the memory function's frame, where it survives the jump
 * and is deleted. Steps clears `made` only once the bitmap is complete.
 */
#include "glint/Decode.h"

#include <png.h>
#include <cstdio>
// The decoder is built against the header of the libjpeg it links.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kit/Gdi.h"
#include "kit/Guard.h"

namespace Glint {

bool DibStride(int width, int height, int bytesPerPixel, size_t* stride) {
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return false;
  // Rows are padded to a multiple of 4 bytes, as GDI requires: 5 pixels of 3 bytes make 15,
  // rounded up to 16. The 64-bit arithmetic keeps the size check below from wrapping.
  uint64_t row = (static_cast<uint64_t>(width) * bytesPerPixel + 3) & ~uint64_t(3);
  if (row * static_cast<uint64_t>(height) > kMaxDibBytes) return false;
  if (stride) *stride = static_cast<size_t>(row);
  return true;
}

namespace {

// A DIB section of top-down rows (negative height) or bottom-up ones.
HBITMAP MakeDib(int width, int height, int bitsPerPixel, bool topDown, void** bits) {
  size_t stride = 0;
  if (!DibStride(width, height, bitsPerPixel / 8, &stride)) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = topDown ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap || !pixels) {
    if (bitmap) ::DeleteObject(bitmap);
    return nullptr;
  }
  // Sized by the same stride the decoders compute for themselves, so their row offsets stay inside
  // this block.
  std::memset(pixels, 0, stride * static_cast<size_t>(height));
  if (bits) *bits = pixels;
  return bitmap;
}

// --- PNG ---

// t / 255 rounded down, exact for every t up to 255 * 255.
inline unsigned DivideBy255(unsigned t) { return (t + 1 + (t >> 8)) >> 8; }

// Read cursor over the caller's bytes, which are not copied and must outlive the decode. `at`
// never passes `size`, so `size - at` in PngRead cannot wrap.
struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t at;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Asking past the end is an error: truncated data never read beyond the buffer.
  if (!source || count > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

void PngSilent(png_structp, png_const_charp) {}
// libpng's error handler must not return; this lands in the setjmp of PngRun.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The steps inside the jump buffer keep no C++ object with a destructor.
HBITMAP DecodePngSteps(png_structp png, png_infop info, PngSource* source, HBITMAP* made) {
  png_set_read_fn(png, source, PngRead);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info);
  int type = png_get_color_type(png, info);
  // Compared while still unsigned, before the casts to int below.
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxDibSide) ||
      height > static_cast<png_uint_32>(kMaxDibSide))
    return nullptr;
  // These requests bring every PNG layout to 8-bit samples in 3 or 4 channels: deep samples are
  // cut to 8 bits, palettes and shallow greys expanded, tRNS transparency turned into an alpha
  // channel, grey spread to three channels. A 4-bit grey picture without tRNS ends with 3
  // channels, a palette with tRNS with 4.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // DIB pixels store blue first.
  png_set_bgr(png);
  int passes = png_set_interlace_handling(png);
  // Has to follow all the requests above, since the channel count and row size read afterwards
  // describe the transformed output.
  png_read_update_info(png, info);
  int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) return nullptr;
  void* bits = nullptr;
  *made = MakeDib(static_cast<int>(width), static_cast<int>(height), 8 * channels, true, &bits);
  if (!*made) return nullptr;
  size_t stride = (static_cast<size_t>(channels) * width + 3) & ~size_t(3);
  // libpng writes a full row at each call, so a row longer than the stride would run into the next
  // one or past the bitmap.
  if (png_get_rowbytes(png, info) > stride) return nullptr;
  unsigned char* pixels = static_cast<unsigned char*>(bits);
  // An interlaced picture takes several passes, each refining the rows left by the one before; the
  // pixels must stay untouched until the last pass is over.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * stride, nullptr);
  // Colours are multiplied by their alpha, the form AlphaBlend expects. Opaque pixels would not
  // change and are skipped.
  if (channels == 4) {
    for (png_uint_32 y = 0; y < height; ++y) {
      unsigned char* p = pixels + y * stride;
      for (png_uint_32 x = 0; x < width; ++x, p += 4) {
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<unsigned char>(DivideBy255(p[0] * a));
        p[1] = static_cast<unsigned char>(DivideBy255(p[1] * a));
        p[2] = static_cast<unsigned char>(DivideBy255(p[2] * a));
      }
    }
  }
  // Can still fail on truncated data after the last row, so the bitmap stays in `made` until this
  // returns.
  png_read_end(png, nullptr);
  HBITMAP done = *made;
  *made = nullptr;
  return done;
}

bool PngRun(png_structp png, png_infop info, PngSource* source, HBITMAP* made, HBITMAP* result) {
  if (setjmp(png_jmpbuf(png))) return false;
  *result = DecodePngSteps(png, info, source, made);
  return true;
}

// --- JPEG ---

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, which JpegFail casts
  // to the whole struct.
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg does not expect error_exit to return. The jump goes to whichever setjmp last filled the
// buffer: the one in DecodeJpegMemory during creation, the one in JpegRun after that.
void JpegFail(j_common_ptr info) {
  JpegError* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}
void JpegSilent(j_common_ptr) {}

struct JpegSource {
  // First member for the same reason as in JpegError: JpegFill casts `info->src` back to
  // JpegSource.
  jpeg_source_mgr manager;
  const unsigned char* data;
  size_t size;
  bool given;
};

void JpegInit(j_decompress_ptr) {}
void JpegTerm(j_decompress_ptr) {}

// The whole buffer on the first request; a second request means the data stopped before the
// picture did, and the decode fails rather than wait for more.
boolean JpegFill(j_decompress_ptr info) {
  JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
  if (source->given) ERREXIT(info, JERR_INPUT_EOF);
  source->given = true;
  source->manager.next_input_byte = source->data;
  source->manager.bytes_in_buffer = source->size;
  return TRUE;
}

// Skipping past the end fails the decode: with 500 bytes left and 700 to skip, 200 remain after
// the buffer is emptied, and JpegFill then raises the error because the data was already given.
void JpegSkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* manager = info->src;
  while (static_cast<size_t>(count) > manager->bytes_in_buffer) {
    count -= static_cast<long>(manager->bytes_in_buffer);
    manager->bytes_in_buffer = 0;
    JpegFill(info);
  }
  manager->next_input_byte += count;
  manager->bytes_in_buffer -= static_cast<size_t>(count);
}

HBITMAP DecodeJpegSteps(jpeg_decompress_struct* info, HBITMAP* made,
                        std::vector<unsigned char>* row) {
  jpeg_read_header(info, TRUE);
  if (info->image_width == 0 || info->image_height == 0 ||
      info->image_width > static_cast<JDIMENSION>(kMaxDibSide) ||
      info->image_height > static_cast<JDIMENSION>(kMaxDibSide))
    return nullptr;
  int components = info->num_components;
  // libjpeg converts YCCK no further than CMYK, so both are decoded as four inks and turned into
  // RGB in the loop below.
  bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  if (cmyk)
    info->out_color_space = JCS_CMYK;
  else if (components == 1)
    info->out_color_space = JCS_GRAYSCALE;
  else
#ifdef JCS_EXTENSIONS
    info->out_color_space = JCS_EXT_BGR;  // the library writes BGR itself: no swap pass
#else
    info->out_color_space = JCS_RGB;
#endif
  // True when three-component rows already arrive blue first; otherwise the loop swaps red and
  // blue in each pixel.
  bool bgrOut = !cmyk && components != 1 && info->out_color_space != JCS_RGB;
  bool inverted = cmyk && info->saw_Adobe_marker;
  // Fixes the output size and component count from the colour space chosen above, so those fields
  // are read only after it.
  jpeg_start_decompress(info);
  int width = static_cast<int>(info->output_width);
  int height = static_cast<int>(info->output_height);
  int out = info->output_components;
  if ((cmyk && out != 4) || (!cmyk && out != 1 && out != 3)) return nullptr;
  void* bits = nullptr;
  *made = MakeDib(width, height, 24, true, &bits);
  if (!*made) return nullptr;
  size_t stride = (static_cast<size_t>(3) * width + 3) & ~size_t(3);
  unsigned char* pixels = static_cast<unsigned char*>(bits);
  // libjpeg is not on the stack here, so a failed allocation may be caught.
  try {
    // Scratch for one grey or CMYK row. The vector belongs to DecodeJpegMemory, outside the frames
    // a longjmp abandons, so its memory is still released after an error.
    row->resize(static_cast<size_t>(out) * width);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  while (info->output_scanline < info->output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    unsigned char* target = pixels + info->output_scanline * stride;
    // Three-component rows are decoded in place in the bitmap; grey and CMYK rows differ in width
    // from the 24-bit target and go through the scratch row.
    JSAMPROW line = out == 3 ? target : row->data();
    if (jpeg_read_scanlines(info, &line, 1) != 1) return nullptr;
    const unsigned char* s = row->data();
    unsigned char* d = target;
    if (out == 3) {
      if (!bgrOut)
        for (int x = 0; x < width; ++x, d += 3) std::swap(d[0], d[2]);
    } else if (out == 1) {
      for (int x = 0; x < width; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    } else {
      // Ink amounts; Adobe files store them inverted (255 is no ink).
      for (int x = 0; x < width; ++x, d += 3, s += 4) {
        unsigned c = s[0], m = s[1], y = s[2], k = s[3];
        // After this step 255 means no ink in both variants, and black scales each colour: c = 200
        // and k = 128 give red 200 * 128 / 255 = 100. Without the Adobe marker the same pixel is
        // stored as 55 and 127.
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        d[2] = static_cast<unsigned char>(c * k / 255);
        d[1] = static_cast<unsigned char>(m * k / 255);
        d[0] = static_cast<unsigned char>(y * k / 255);
      }
    }
  }
  // May also raise an error, so the bitmap is given up by `made` only afterwards.
  jpeg_finish_decompress(info);
  HBITMAP done = *made;
  *made = nullptr;
  return done;
}

bool JpegRun(jpeg_decompress_struct* info, JpegError* error, HBITMAP* made,
             std::vector<unsigned char>* row, HBITMAP* result) {
  // Refills the buffer with this frame, which stays active for the whole decode.
  if (setjmp(error->jump)) return false;
  *result = DecodeJpegSteps(info, made, row);
  return true;
}

// The whole file in memory, or empty.
std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  FILE* file = nullptr;
  if (_wfopen_s(&file, path.c_str(), L"rb") != 0 || !file) return bytes;
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, &std::fclose);
  if (std::fseek(file, 0, SEEK_END) != 0) return bytes;
  long size = std::ftell(file);
  // Covers a failed ftell (-1), an empty file and one above the size cap, before anything is
  // allocated.
  if (size <= 0 || static_cast<unsigned long>(size) > kMaxDibBytes) return bytes;
  std::fseek(file, 0, SEEK_SET);
  bytes.resize(static_cast<size_t>(size));
  // A short read counts as failure; a partial file is never decoded.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  return bytes;
}

}  // namespace

// Zeroed 32-bit bitmap with bottom-up rows, unlike the decoders' top-down ones. The caller owns
// it.
HBITMAP CreateDib32(int width, int height) {
  if (height <= 0) return nullptr;
  return MakeDib(width, height, 32, false, nullptr);
}

HBITMAP DecodePngMemory(const void* bytes, size_t size) {
  // The signature check below reads 8 bytes.
  if (!bytes || size < 8) return nullptr;
  if (png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, 8) != 0) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngSilent);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  PngSource source = {static_cast<const unsigned char*>(bytes), size, 0};
  HBITMAP made = nullptr;
  HBITMAP result = nullptr;
  if (!PngRun(png, info, &source, &made, &result)) result = nullptr;
  // Still set only when decoding stopped after the bitmap was made; a successful run has moved it
  // to `result`.
  if (made) ::DeleteObject(made);
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

HBITMAP DecodeJpegMemory(const void* bytes, size_t size) {
  if (!bytes || size == 0) return nullptr;
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.output_message = JpegSilent;
  HBITMAP made = nullptr;
  HBITMAP result = nullptr;
  std::vector<unsigned char> row;
  // Covers jpeg_create_decompress, which runs before JpegRun arms its own jump.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  JpegSource source;
  source.manager.init_source = JpegInit;
  source.manager.fill_input_buffer = JpegFill;
  source.manager.skip_input_data = JpegSkip;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = JpegTerm;
  source.manager.next_input_byte = nullptr;
  // An empty buffer makes libjpeg call JpegFill at its first read, which supplies all the data.
  source.manager.bytes_in_buffer = 0;
  source.data = static_cast<const unsigned char*>(bytes);
  source.size = size;
  source.given = false;
  info.src = &source.manager;
  if (!JpegRun(&info, &error, &made, &row, &result)) result = nullptr;
  if (made) ::DeleteObject(made);
  info.src = nullptr;
  jpeg_destroy_decompress(&info);
  return result;
}

HBITMAP DecodePngFile(const std::wstring& path) {
  return kit::Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    // A file that could not be read whole arrives as an empty vector and gives null. The vector
    // must live through the decode, which reads from it directly.
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    return bytes.empty() ? nullptr : DecodePngMemory(bytes.data(), bytes.size());
  });
}

HBITMAP DecodeJpegFile(const std::wstring& path) {
  return kit::Guarded<HBITMAP>(nullptr, [&]() -> HBITMAP {
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    return bytes.empty() ? nullptr : DecodeJpegMemory(bytes.data(), bytes.size());
  });
}

}  // namespace Glint
