/*
 * Lays a radiometric image file out front to back through a sink, so the same code fills a
 * descriptor or a vector. writeLayout keeps a running end offset: it writes picture, header and a
 * zeroed directory, then for each slot with content goes back to fill in the entry and appends the
 * block at end. Contents either hand over bytes in memory or fetch them from the old file. The
 * first failure stops the work and leaves what was already written in the sink.
 */
#include "radiometric_file/layout_writer.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/platform_file.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/byte_source.h"

namespace irtemp {

bool DescriptorSink::writeAt(int64_t offset, const void* data, size_t count) {
  return seekTo(m_fd, offset, SEEK_FROM_START) == offset && writeFully(m_fd, data, count);
}

bool VectorSink::writeAt(int64_t offset, const void* data, size_t count) {
  if (offset < 0) return false;
  const size_t at = static_cast<size_t>(offset);
  // Grows only, so an entry or overwrite that lands inside earlier bytes leaves the rest alone: 10
  // bytes at 40 in a vector of 100 keep its size at 100.
  if (m_bytes.size() < at + count) m_bytes.resize(at + count);
  // An empty block may come with a null pointer, which memcpy must not get even for a count of 0.
  if (count > 0) std::memcpy(m_bytes.data() + at, data, count);
  return true;
}

LayoutResult MemoryContent::writeTo(LayoutSink& sink, int64_t offset, int64_t length) const {
  return sink.writeAt(offset, m_bytes, static_cast<size_t>(length)) ? LayoutResult::Written
                                                                     : LayoutResult::WriteFailed;
}

LayoutResult SourceContent::writeTo(LayoutSink& sink, int64_t offset, int64_t length) const {
  const size_t count = static_cast<size_t>(length);
  if (const uint8_t* inMemory = m_source.view(m_offset, count)) {
    return sink.writeAt(offset, inMemory, count) ? LayoutResult::Written : LayoutResult::WriteFailed;
  }
  // The nothrow form gives null instead of an exception, so a lack of memory reaches the caller as
  // a LayoutResult.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[count]);
  if (!block) return LayoutResult::OutOfMemory;
  if (m_source.readAt(m_offset, block.get(), count) != length) return LayoutResult::WriteFailed;
  return sink.writeAt(offset, block.get(), count) ? LayoutResult::Written : LayoutResult::WriteFailed;
}

Layout Layout::emptySlots(const BlockDirectory& directory) {
  Layout layout;
  layout.slots.resize(BLOCK_DIRECTORY_ENTRIES);
  for (int i = 1; i <= BLOCK_DIRECTORY_ENTRIES; ++i) {
    layout.slots[static_cast<size_t>(i - 1)].slot = i;
    layout.slots[static_cast<size_t>(i - 1)].entry = directory.entries[i - 1];
  }
  return layout;
}

namespace {

// The entry of a slot, pointing at end, then its block and overwrites.
LayoutResult writeSlot(const Layout& layout, const LayoutSlot& s, int64_t end, BlockEntry& written, LayoutSink& sink) {
  // The field has 32 bits, so end must fit; planSave refuses larger files with TooLarge.
  written.pointer = static_cast<int32_t>(end);
  uint8_t entry[BLOCK_ENTRY_SIZE];
  encodeBlockEntry(written, entry);
  if (!sink.writeAt(blockEntryOffset(layout.jpegLength, s.slot), entry, sizeof entry)) return LayoutResult::WriteFailed;
  const LayoutResult r = s.content->writeTo(sink, end, s.length);
  if (r != LayoutResult::Written) return r;
  for (const BlockOverwrite& o : s.overwrites) {
    if (!sink.writeAt(end + o.at, o.bytes, o.length)) return LayoutResult::WriteFailed;
  }
  return LayoutResult::Written;
}

}  // namespace

LayoutResult writeLayout(const Layout& layout, LayoutSink& sink, LayoutSteps* steps) {
  LayoutSteps none;
  LayoutSteps& report = steps != nullptr ? *steps : none;
  if (!sink.writeAt(0, layout.jpeg, static_cast<size_t>(layout.jpegLength))) return LayoutResult::WriteFailed;
  report.pictureWritten();
  if (!sink.writeAt(layout.jpegLength, layout.header, FILE_HEADER_SIZE)) return LayoutResult::WriteFailed;
  const uint8_t emptyDirectory[BLOCK_DIRECTORY_SIZE] = {};
  int64_t end = static_cast<int64_t>(layout.jpegLength) + static_cast<int64_t>(FILE_HEADER_SIZE);
  if (!sink.writeAt(end, emptyDirectory, sizeof emptyDirectory)) return LayoutResult::WriteFailed;
  // With a picture of 1000 bytes, end is now 1416, where the first block goes.
  end += static_cast<int64_t>(BLOCK_DIRECTORY_SIZE);

  for (const LayoutSlot& s : layout.slots) {
    BlockEntry entry = s.entry;
    if (s.content != nullptr) {
      const LayoutResult r = writeSlot(layout, s, end, entry, sink);
      if (r != LayoutResult::Written) return r;
      // Advances by the bytes written, not by entry.length, which can be smaller for a radiometric
      // block copied as a whole frame.
      end += s.length;
    }
    report.slotDone(s, entry);
  }

  uint8_t trailer[TRAILER_SIZE];
  writeLE32(trailer, static_cast<uint32_t>(layout.jpegLength));
  if (!sink.writeAt(end, trailer, sizeof trailer)) return LayoutResult::WriteFailed;
  end += static_cast<int64_t>(TRAILER_SIZE);
  // Planned to the byte: anything else is a file this writer did not lay out.
  if (end != layout.size) return LayoutResult::WriteFailed;
  // Not reached on a size mismatch, which is found only after all bytes went out.
  report.finished(end);
  return LayoutResult::Written;
}

}  // namespace irtemp
