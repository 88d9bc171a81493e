#include <tiffio.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <vector>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/frame_writers.h"
#include "irtemp_cli/replacing_output.h"

namespace irtemp::cli {

namespace {

// libtiff reports through handlers that print to standard error; the tool
// keeps the last message for its own one-line error instead. The module
// (the name of the partial file) is left out of it.
std::string g_lastTiffMessage;

void keepTiffMessage(const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  g_lastTiffMessage = text;
}

struct TiffHandlers {
  TIFFErrorHandler error = TIFFSetErrorHandler(keepTiffMessage);
  TIFFErrorHandler warning = TIFFSetWarningHandler(nullptr);
  ~TiffHandlers() {
    TIFFSetErrorHandler(error);
    TIFFSetWarningHandler(warning);
  }
};

struct TiffCloser {
  TIFF* tiff;
  ~TiffCloser() {
    if (tiff != nullptr) TIFFClose(tiff);
  }
};

[[noreturn]] void failTiff(const std::string& path) {
  failFile("cannot write " + path + (g_lastTiffMessage.empty() ? "" : ": " + g_lastTiffMessage));
}

}  // namespace

void writeTemperatureTiff(const std::string& path, const FrameTemperatures& frame) {
  const TiffHandlers handlers;
  g_lastTiffMessage.clear();
  ReplacingOutput output(path);
  {
    TiffCloser closer{TIFFOpen(output.partialPath().c_str(), "w")};
    TIFF* tiff = closer.tiff;
    // libtiff's message would name the partial file; the reason is errno's.
    if (tiff == nullptr) failFile("cannot write " + path + ": " + std::strerror(errno));
    const uint32_t width = static_cast<uint32_t>(frame.geometry.columns);
    const uint32_t height = static_cast<uint32_t>(frame.geometry.rows);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, "object temperature, degrees C");
    std::vector<float> row(width);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) row[x] = frame.at(x, y);
      if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) failTiff(path);
    }
    closer.tiff = nullptr;
    // TIFFClose writes the directory; a failure shows only through the
    // error handler.
    TIFFClose(tiff);
    if (!g_lastTiffMessage.empty()) failTiff(path);
  }
  output.commit();
}

}  // namespace irtemp::cli
