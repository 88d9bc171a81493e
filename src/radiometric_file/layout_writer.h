#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "radiometric_file/file_layout.h"

// The one writer of the layout of a radiometric image file: the picture, the
// file header, the block directory, the blocks appended one after the other
// (each entry pointing at its block) and the trailer. saveas, the C++ API's
// copies and the writer of new files describe what goes where (a Layout)
// and hand it to writeLayout; the writer reports its steps to a caller that
// traces them.
namespace irtemp {

class ByteSource;

// Where the new file goes.
class LayoutSink {
 public:
  virtual ~LayoutSink() = default;
  // Writes count bytes at offset; false when that failed.
  virtual bool writeAt(int64_t offset, const void* data, size_t count) = 0;
};

// Straight into a descriptor (seek, then write all).
class DescriptorSink final : public LayoutSink {
 public:
  explicit DescriptorSink(int fd) : m_fd(fd) {}
  bool writeAt(int64_t offset, const void* data, size_t count) override;

 private:
  int m_fd;
};

// Into a vector that grows as written (reserve the planned size first).
class VectorSink final : public LayoutSink {
 public:
  explicit VectorSink(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  bool writeAt(int64_t offset, const void* data, size_t count) override;

 private:
  std::vector<uint8_t>& m_bytes;
};

enum class LayoutResult { Written, WriteFailed, OutOfMemory };

// The bytes of one block.
class BlockContent {
 public:
  virtual ~BlockContent() = default;
  // Writes length bytes of the block at offset of sink.
  virtual LayoutResult writeTo(LayoutSink& sink, int64_t offset, int64_t length) const = 0;
};

// Bytes in memory (given to the save, or made for it).
class MemoryContent final : public BlockContent {
 public:
  explicit MemoryContent(const uint8_t* bytes) : m_bytes(bytes) {}
  LayoutResult writeTo(LayoutSink& sink, int64_t offset, int64_t length) const override;

 private:
  const uint8_t* m_bytes;
};

// A block of the old file, read whole into memory of its own (none to be
// had: OutOfMemory) and written; a read shorter than the block fails. A
// source in memory is written from where it lies.
class SourceContent final : public BlockContent {
 public:
  SourceContent(ByteSource& source, int64_t offset) : m_source(source), m_offset(offset) {}
  LayoutResult writeTo(LayoutSink& sink, int64_t offset, int64_t length) const override;

 private:
  ByteSource& m_source;
  int64_t m_offset;
};

// Bytes written over part of a block once it is written (a parameter block
// that changes in a copy): at offsets from the block's start.
struct BlockOverwrite {
  int64_t at = 0;
  const uint8_t* bytes = nullptr;
  size_t length = 0;
};

// One slot of the new directory, in the order in which the writer visits
// them. A slot with content gets entry (its pointer set to where the block
// is appended) and length bytes of content; a slot without stays empty in
// the new directory (entry is then only reported).
struct LayoutSlot {
  int slot = 0;  // 1 ... 16
  BlockEntry entry;
  const BlockContent* content = nullptr;
  int64_t length = 0;
  std::vector<BlockOverwrite> overwrites;
};

struct Layout {
  const uint8_t* jpeg = nullptr;
  int32_t jpegLength = 0;
  const uint8_t* header = nullptr;  // FILE_HEADER_SIZE bytes
  std::vector<LayoutSlot> slots;    // the order of visiting (and of appending the blocks)
  int64_t size = 0;                 // the planned size: anything else fails the write

  // A layout of slots 1 ... 16 in order, all empty: the entries as given.
  static Layout emptySlots(const BlockDirectory& entries);
};

// The writer's steps, for a caller that traces them.
class LayoutSteps {
 public:
  virtual ~LayoutSteps() = default;
  // The picture is written; the header and directory come next.
  virtual void pictureWritten() {}
  // A slot visited: the entry as it now stands (for an empty slot the entry
  // given).
  virtual void slotDone(const LayoutSlot& /*slot*/, const BlockEntry& /*entry*/) {}
  // The trailer is written and the file has its planned size.
  virtual void finished(int64_t /*size*/) {}
};

// Writes the layout into sink: the picture at 0, the header at jpegLength,
// an empty directory behind it, then slot by slot each entry and its block
// (appended at the end, then its overwrites), and the trailer holding
// jpegLength. Every write is checked; the first that fails ends it.
LayoutResult writeLayout(const Layout& layout, LayoutSink& sink, LayoutSteps* steps = nullptr);

}  // namespace irtemp
