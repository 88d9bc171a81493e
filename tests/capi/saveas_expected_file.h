#pragma once

// The bytes that saveas must write, assembled independently of the library:
// picture, header, directory, the blocks in the order they are added (each
// appended at the end), trailer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace irtemp::test {

class ExpectedFile {
 public:
  ExpectedFile(std::vector<uint8_t> jpeg, std::vector<uint8_t> header);
  // Puts bytes behind what is there and points slot (1 ... 16) at them.
  ExpectedFile& block(int slot, int32_t type, const std::vector<uint8_t>& bytes, uint32_t reserved = 0);
  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint8_t> m_jpeg;
  std::vector<uint8_t> m_header;
  std::vector<uint8_t> m_directory;
  std::vector<uint8_t> m_body;
};

// The 160 header bytes of a radiometric file, found through its trailer.
std::vector<uint8_t> headerOf(const std::vector<uint8_t>& file);

}  // namespace irtemp::test
