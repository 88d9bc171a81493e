#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"

// Assembles radiometric image files byte by byte, for the tests, the fuzz
// seeds and the benchmarks. Nothing here validates: every field can be set
// to any value, so damaged files are as easy to make as sound ones. The
// parameter block itself is encoded by the library's own encoder
// (encodeParamBlock, radiometric_file/param_block.h).
namespace irtemp::test {

// The default block with these encoded measurement fields, given in the
// order in which they stand in the block.
ParamBlockValues measurementFields(uint8_t emissivity, uint16_t distance, uint16_t envTemp, uint8_t humidity,
                                   uint16_t reflectTemp, uint16_t tempOffset, uint16_t shutterTemp,
                                   uint16_t shutterShift = 0);

// Every measurement field 0: emissivity 0 (which the range test refuses),
// distance 0, humidity 0, ambient, reflected, offset and shutter at -100 C.
// The curve stays the default, well-formed one.
ParamBlockValues zeroMeasurementFields();

// One radiometric frame: the parameter block followed by the AD values,
// little-endian. An AD frame shorter than 19200 values is padded with 0,
// a longer one is cut.
std::vector<uint8_t> encodeRadiometricFrame(const ParamBlockValues& values, const std::vector<uint16_t>& adFrame);

// The smallest byte sequence that viewers take for a JPEG: SOI, EOI.
std::vector<uint8_t> minimalJpeg();

class RadiometricFileBuilder {
 public:
  RadiometricFileBuilder();

  // The picture in front of the header; its length N is where the header
  // goes and, unless overridden, the value of the trailer.
  RadiometricFileBuilder& setJpeg(std::vector<uint8_t> jpeg);
  RadiometricFileBuilder& setFileType(uint16_t fileType);
  RadiometricFileBuilder& setHeaderByte(size_t offset, uint8_t value);

  // Entry i (1 ... 16) exactly as given, pointer included.
  RadiometricFileBuilder& setEntry(int i, const BlockEntry& entry);

  // Appends bytes behind the directory (blocks lie there in the order they
  // are appended, the first one at N + 416) and points entry i at them with
  // the given type and their length. The pointer is resolved when the file
  // is built, so the JPEG may still change afterwards.
  RadiometricFileBuilder& addBlock(int i, int32_t type, const std::vector<uint8_t>& bytes);
  // Appends bytes behind the directory without any entry (a sequence of
  // frames, or padding).
  RadiometricFileBuilder& appendBytes(const std::vector<uint8_t>& bytes);

  // Replaces the trailer's value (normally the JPEG length).
  RadiometricFileBuilder& setTrailer(int32_t value);

  // Entry i as it will be written, with its pointer resolved.
  BlockEntry entry(int i) const;
  // Offset in the built file of the first byte behind the directory.
  int32_t bodyOffset() const;

  std::vector<uint8_t> build() const;
  // Writes build() to path, replacing the file; false if that failed.
  bool writeTo(const std::string& path) const;

 private:
  struct Slot {
    BlockEntry entry;
    bool inBody = false;  // pointer = bodyOffset() + bodyPosition
    size_t bodyPosition = 0;
  };

  std::vector<uint8_t> m_jpeg;
  uint8_t m_header[FILE_HEADER_SIZE] = {};
  Slot m_slots[BLOCK_DIRECTORY_ENTRIES];
  std::vector<uint8_t> m_body;
  bool m_trailerOverridden = false;
  int32_t m_trailer = 0;
};

// A file with one radiometric block (entry 1, type 0, length 40192) holding
// these values and this AD frame, behind the given picture.
RadiometricFileBuilder standardRadiometricFile(const ParamBlockValues& values, const std::vector<uint16_t>& adFrame,
                                               std::vector<uint8_t> jpeg = minimalJpeg());

}  // namespace irtemp::test
