/*
 * Encodes temperature frames as CSV or TIFF and RGB pictures as PNG, wholly in memory, then passes
 * the finished bytes to writeOutput, through which all of them reach the disk. An encoder that
 * fails ends in failFile before path is touched. For TIFF, a MemoryTiff plays the part of the
 * file: libtiff writes, seeks and reports errors through its static functions, and the buffer is
 * taken only once the TIFF is closed.
 */
#include "irtemp_cli/writers.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "irtemp_cli/command_line.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::cli {

void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The Error converts to true when there is one; it lives just for this statement.
  if (const Error e = writeFileAtomically(path, bytes.data(), bytes.size())) failFile(e.message);
}

void writeTemperatureCsv(const std::string& path, const TemperatureFrame& frame) {
  std::string text;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (x != 0) text += ',';
      text += formatFloat(frame.at(x, y));
    }
    text += '\n';
  }
  writeOutput(path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {

// A TIFF written into memory: libtiff's client procedures over a growing
// buffer, and the last message of its error handler for this file alone.
struct MemoryTiff {
  std::vector<uint8_t> bytes;
  // May lie past the end of bytes after a seek; the next write then fills the gap with zeros.
  toff_t position = 0;
  std::string lastError;

  static MemoryTiff& of(thandle_t handle) { return *static_cast<MemoryTiff*>(handle); }

  static tmsize_t read(thandle_t handle, void* data, tmsize_t size) {
    MemoryTiff& m = of(handle);
    // At or past the end nothing is read; the test also keeps the subtraction below from wrapping
    // around.
    if (size < 0 || m.position >= m.bytes.size()) return 0;
    const size_t n = std::min(static_cast<size_t>(size), m.bytes.size() - static_cast<size_t>(m.position));
    std::memcpy(data, m.bytes.data() + m.position, n);
    m.position += n;
    return static_cast<tmsize_t>(n);
  }
  static tmsize_t write(thandle_t handle, void* data, tmsize_t size) {
    MemoryTiff& m = of(handle);
    if (size < 0) return -1;
    const size_t end = static_cast<size_t>(m.position) + static_cast<size_t>(size);
    // Grows but never shrinks: when libtiff goes back to patch an offset near the start, the bytes
    // after it stay. With 8 bytes held, 4 written at position 4 end at 8 and need no growth; 100
    // more at position 8 make it 108.
    if (end > m.bytes.size()) m.bytes.resize(end);
    std::memcpy(m.bytes.data() + m.position, data, static_cast<size_t>(size));
    m.position = end;
    return size;
  }
  static toff_t seek(thandle_t handle, toff_t offset, int whence) {
    MemoryTiff& m = of(handle);
    switch (whence) {
      case SEEK_SET: m.position = offset; break;
      case SEEK_CUR: m.position += offset; break;
      // toff_t is unsigned, so a step backwards arrives as a huge offset and the wrap of the
      // addition gives the right position.
      case SEEK_END: m.position = m.bytes.size() + offset; break;
      default: return static_cast<toff_t>(-1);
    }
    return m.position;
  }
  // Nothing to release: the buffer belongs to writeTemperatureTiff, which still needs it after
  // TIFFClose.
  static int close(thandle_t) { return 0; }
  static toff_t size(thandle_t handle) { return of(handle).bytes.size(); }
  static int map(thandle_t, void**, toff_t*) { return 0; }  // no mapping: libtiff reads through read()
  static void unmap(thandle_t, void*, toff_t) {}

  static int keepError(TIFF*, void* user, const char*, const char* format, va_list args) {
    // Longer messages are cut to 511 characters.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<MemoryTiff*>(user)->lastError = text;
    return 1;  // handled: nothing goes to standard error
  }
  static int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }
};

// Frees the options on every way out, also when failFile throws.
struct TiffOptions {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  ~TiffOptions() { TIFFOpenOptionsFree(options); }
};

}  // namespace

void writeTemperatureTiff(const std::string& path, const TemperatureFrame& frame) {
  MemoryTiff memory;
  const TiffOptions options;
  if (options.options == nullptr) failFile("cannot write " + path + ": out of memory");
  // The same object serves as the handler's user data and as the file handle below, so concurrent
  // writes would not mix their messages.
  TIFFOpenOptionsSetErrorHandlerExtR(options.options, MemoryTiff::keepError, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options.options, MemoryTiff::ignoreWarning, nullptr);
  // With client procedures libtiff opens no file; path is only the name it uses in its messages.
  TIFF* tiff = TIFFClientOpenExt(path.c_str(), "w", &memory, MemoryTiff::read, MemoryTiff::write, MemoryTiff::seek,
                                 MemoryTiff::close, MemoryTiff::size, MemoryTiff::map, MemoryTiff::unmap,
                                 options.options);
  const auto fail = [&]() {
    failFile("cannot write " + path + (memory.lastError.empty() ? "" : ": " + memory.lastError));
  };
  if (tiff == nullptr) fail();
  const uint32_t width = static_cast<uint32_t>(frame.width);
  const uint32_t height = static_cast<uint32_t>(frame.height);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  // The whole picture is one strip.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, "object temperature, degrees C");
  std::vector<float> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) row[x] = frame.at(static_cast<int>(x), static_cast<int>(y));
    if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) {
      // failFile throws, so the TIFF must be closed first or it would leak.
      TIFFClose(tiff);
      fail();
    }
  }
  // TIFFClose writes the directory; a failure shows only through the error
  // handler.
  TIFFClose(tiff);
  // lastError is never reset, so an error reported by any call since the opening, such as a
  // TIFFSetField, stops the file here too.
  if (!memory.lastError.empty()) fail();
  writeOutput(path, memory.bytes);
}

void writePng(const std::string& path, const RgbImage& image) {
  png_image png;
  // libpng expects the struct zeroed apart from the fields set here; a stray opaque pointer would
  // be taken for its own state.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGB;
  // The first call tells the size, the second writes.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  // Without a buffer libpng only computes size. The row stride 0 means rows packed without gaps, 3
  // bytes a pixel. After the second call size is what was really written, and the buffer is
  // trimmed to it.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.data(), 0, nullptr) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.data(), 0, nullptr) != 0) bytes.resize(size);
  }
  // Tests for errors; a mere warning from libpng lets the file through.
  if (PNG_IMAGE_FAILED(png)) {
    const std::string reason = png.message;
    png_image_free(&png);
    failFile("cannot write " + path + ": " + reason);
  }
  writeOutput(path, bytes);
}

}  // namespace irtemp::cli
