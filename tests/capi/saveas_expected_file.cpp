/*
 * Assembles the bytes a saved file should have: picture, header, 256-byte directory, block bodies,
 * then the picture length in four bytes. Blocks must be added in the order their bodies lie in the
 * file, since each offset counts the bodies added before it.
 */
#include "saveas_expected_file.h"

#include <utility>

namespace irtemp::test {

namespace {

void putLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

ExpectedFile::ExpectedFile(std::vector<uint8_t> jpeg, std::vector<uint8_t> header)
    : m_jpeg(std::move(jpeg)), m_header(std::move(header)), m_directory(256, 0) {}

// Slots count from 1 to 16. The offset is taken before the body is appended and assumes a 160-byte
// header: after a 4-byte picture, the first block starts at 4 + 160 + 256 = 420.
ExpectedFile& ExpectedFile::block(int slot, int32_t type, const std::vector<uint8_t>& bytes, uint32_t reserved) {
  const size_t at = static_cast<size_t>(slot - 1) * 16;
  putLE32(m_directory, at, static_cast<uint32_t>(type));
  putLE32(m_directory, at + 4, static_cast<uint32_t>(m_jpeg.size() + 160 + 256 + m_body.size()));
  putLE32(m_directory, at + 8, static_cast<uint32_t>(bytes.size()));
  putLE32(m_directory, at + 12, reserved);
  m_body.insert(m_body.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> ExpectedFile::bytes() const {
  std::vector<uint8_t> out(m_jpeg);
  out.insert(out.end(), m_header.begin(), m_header.end());
  out.insert(out.end(), m_directory.begin(), m_directory.end());
  out.insert(out.end(), m_body.begin(), m_body.end());
  out.resize(out.size() + 4);
  putLE32(out, out.size() - 4, static_cast<uint32_t>(m_jpeg.size()));
  return out;
}

// Finds the header through the picture length in the last four bytes; a file shorter than that
// gives an empty result.
std::vector<uint8_t> headerOf(const std::vector<uint8_t>& file) {
  if (file.size() < 4) return {};
  uint32_t n = 0;
  for (int k = 0; k < 4; ++k) n |= static_cast<uint32_t>(file[file.size() - 4 + k]) << (8 * k);
  if (n + 160 > file.size()) return {};
  return std::vector<uint8_t>(file.begin() + n, file.begin() + n + 160);
}

}  // namespace irtemp::test
