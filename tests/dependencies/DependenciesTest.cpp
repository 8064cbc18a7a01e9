// Each third-party library really called once, so a broken build of one shows up here first.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>
#include <png.h>
#include <jpeglib.h>
#include <tinyxml.h>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
#include <openssl/evp.h>

TEST(Dependencies, ZlibRawInflateRestoresDeflatedBytes) {
  const std::string text(5000, 'z');
  // Deflate adds only a few bytes to data it cannot shrink, so 64 spare bytes let one Z_FINISH
  // call end the stream; a full buffer would return Z_OK instead.
  std::vector<unsigned char> packed(text.size() + 64);
  z_stream d{};
  // Negative window bits mean raw deflate: a 32 KB window without zlib header or checksum. The
  // inflating side must pass -15 too, or it looks for a header and fails.
  ASSERT_EQ(deflateInit2(&d, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  d.next_in = (Bytef*)text.data();
  d.avail_in = (uInt)text.size();
  d.next_out = packed.data();
  d.avail_out = (uInt)packed.size();
  ASSERT_EQ(deflate(&d, Z_FINISH), Z_STREAM_END);
  packed.resize(d.total_out);
  deflateEnd(&d);

  std::string out(text.size(), '\0');
  z_stream i{};
  ASSERT_EQ(inflateInit2(&i, -15), Z_OK);
  i.next_in = packed.data();
  i.avail_in = (uInt)packed.size();
  i.next_out = (Bytef*)&out[0];
  i.avail_out = (uInt)out.size();
  EXPECT_EQ(inflate(&i, Z_FINISH), Z_STREAM_END);
  inflateEnd(&i);
  EXPECT_EQ(out, text);
}

namespace {
// The io pointer is the vector given to png_set_write_fn; each call appends, so the chunks line up
// in file order.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* buf = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  buf->insert(buf->end(), data, data + n);
}
// Memory needs no flushing, but a null here would make libpng use its default flush, which takes
// the io pointer for a FILE*.
void PngFlush(png_structp) {}
struct PngReader { const std::vector<unsigned char>* buf; size_t pos; };
void PngRead(png_structp png, png_bytep data, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  // The callback cannot return a short count; png_error does not return, so the copy below never
  // runs past the buffer.
  if (r->pos + n > r->buf->size()) png_error(png, "short read");
  memcpy(data, r->buf->data() + r->pos, n);
  r->pos += n;
}
}  // namespace

TEST(Dependencies, LibpngDecodesThePngItEncoded) {
  const int w = 3, h = 2;
  unsigned char pixels[h][w * 4];
  // Row 0 holds 0 to 11 and row 1 holds 40 to 51: no value repeats, so swapped rows or channels
  // would show.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) pixels[y][x] = (unsigned char)(y * 40 + x);

  std::vector<unsigned char> file;
  png_structp wp = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop wi = png_create_info_struct(wp);
  png_set_write_fn(wp, &file, PngWrite, PngFlush);
  png_set_IHDR(wp, wi, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(wp, wi);
  for (int y = 0; y < h; ++y) png_write_row(wp, pixels[y]);
  png_write_end(wp, wi);
  png_destroy_write_struct(&wp, &wi);
  ASSERT_GT(file.size(), 8u);

  PngReader reader{&file, 0};
  png_structp rp = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop ri = png_create_info_struct(rp);
  png_set_read_fn(rp, &reader, PngRead);
  png_read_info(rp, ri);
  EXPECT_EQ(png_get_image_width(rp, ri), (png_uint_32)w);
  EXPECT_EQ(png_get_image_height(rp, ri), (png_uint_32)h);
  unsigned char row[w * 4];
  for (int y = 0; y < h; ++y) {
    png_read_row(rp, row, nullptr);
    EXPECT_EQ(0, memcmp(row, pixels[y], sizeof row));
  }
  png_destroy_read_struct(&rp, &ri, nullptr);
}

TEST(Dependencies, LibjpegDecodesTheJpegItEncoded) {
  const int w = 16, h = 8;
  std::vector<unsigned char> rgb(w * h * 3, 200);
  // Null and size 0 make jpeg_mem_dest allocate the buffer itself; it outlives the compressor and
  // is freed at the end of the test.
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that has to be set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = &rgb[c.next_scanline * w * 3];
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
  }
  ASSERT_GT(memSize, 0u);

  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, mem, memSize);
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&d);
  EXPECT_EQ((int)d.output_width, w);
  EXPECT_EQ((int)d.output_height, h);
  // Output sizes are known only after jpeg_start_decompress: 16 pixels of 3 components give 48
  // bytes.
  std::vector<unsigned char> row(d.output_width * d.output_components);
  JSAMPROW rp = row.data();
  while (d.output_scanline < d.output_height) {
    jpeg_read_scanlines(&d, &rp, 1);
    // JPEG is lossy, so even a flat 200 may come back slightly off.
    EXPECT_NEAR(row[0], 200, 2);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  free(mem);
}

TEST(Dependencies, TinyXmlParsesAttributes) {
  TiXmlDocument doc;
  doc.Parse("<layout><button name=\"ok\" pos=\"0,0,-0,-0\"/></layout>");
  ASSERT_FALSE(doc.Error());
  TiXmlElement* button = doc.RootElement()->FirstChildElement("button");
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->Attribute("name"), "ok");
}

TEST(Dependencies, RapidXmlParsesAndPrintsWideText) {
  // A writable array, because RapidXml decodes entities and writes terminators in place; the nodes
  // point into it, so it must outlive the document.
  wchar_t text[] = L"<book><title>\x4E66 &amp; co</title></book>";
  rapidxml::xml_document<wchar_t> doc;
  doc.parse<0>(text);
  rapidxml::xml_node<wchar_t>* title = doc.first_node(L"book")->first_node(L"title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::wstring(title->value()), L"\x4E66 & co");
  std::wstring printed;
  rapidxml::print(std::back_inserter(printed), doc, 0);
  // Printing escapes the ampersand again and indents with tabs; the last empty line comes from the
  // document node's own line break.
  EXPECT_EQ(printed, L"<book>\n\t<title>\x4E66 &amp; co</title>\n</book>\n\n");
}

TEST(Dependencies, LibcryptoMd5OfAbc) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  ASSERT_EQ(EVP_Digest("abc", 3, md, &n, EVP_md5(), nullptr), 1);
  char hex[33] = {};
  // MD5 gives 16 bytes, so 32 digits and the terminator fill hex; the padding keeps the second
  // byte, 1, as "01".
  for (unsigned i = 0; i < n; ++i) sprintf(hex + 2 * i, "%02x", md[i]);
  EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
}
