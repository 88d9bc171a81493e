// The one writer of the file layout: where it puts picture, header,
// directory, blocks and trailer, the steps it reports, the order of the
// slots it is given, and a write that fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radiometric_file/byte_order.h"
#include "radiometric_file/byte_source.h"
#include "radiometric_file/layout_writer.h"

namespace irtemp {
namespace {

class RecordedSteps final : public LayoutSteps {
 public:
  void pictureWritten() override { text += "picture;"; }
  void slotDone(const LayoutSlot& slot, const BlockEntry& e) override {
    text += std::to_string(slot.slot) + ":" + std::to_string(e.type) + "@" + std::to_string(e.pointer) + "+" +
            std::to_string(e.length) + ";";
  }
  void finished(int64_t size) override { text += "size " + std::to_string(size); }
  std::string text;
};

// A sink that refuses its n-th write.
class FailingSink final : public LayoutSink {
 public:
  FailingSink(std::vector<uint8_t>& bytes, int failAt) : m_sink(bytes), m_failAt(failAt) {}
  bool writeAt(int64_t offset, const void* data, size_t count) override {
    return ++m_writes != m_failAt && m_sink.writeAt(offset, data, count);
  }

 private:
  VectorSink m_sink;
  int m_failAt;
  int m_writes = 0;
};

// Slot 2 from memory, slot 5 from an old file at offset 4 (with 2 bytes
// written over it), slot 5 visited first; the picture 3 bytes long.
struct Fixture {
  std::vector<uint8_t> old = {9, 9, 9, 9, 10, 11, 12, 13, 14, 9};
  MemorySource source{old.data(), old.size()};
  SourceContent fromOld{source, 4};
  std::vector<uint8_t> user = {'u', 's'};
  MemoryContent fromMemory{user.data()};
  std::vector<uint8_t> patch = {0xAA, 0xBB};
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xD9};
  uint8_t header[FILE_HEADER_SIZE] = {7};
  Layout layout;

  Fixture() {
    BlockDirectory directory{};
    directory.entries[3].type = 42;  // an empty slot's entry is reported as it is
    layout = Layout::emptySlots(directory);
    layout.jpeg = jpeg.data();
    layout.jpegLength = 3;
    layout.header = header;
    layout.slots[1].entry = BlockEntry{BLOCK_USERDATA, 0, 2, 77};
    layout.slots[1].content = &fromMemory;
    layout.slots[1].length = 2;
    layout.slots[4].entry = BlockEntry{BLOCK_RADIOMETRIC, 0, 5, 0};
    layout.slots[4].content = &fromOld;
    layout.slots[4].length = 5;
    layout.slots[4].overwrites.push_back({1, patch.data(), patch.size()});
    std::rotate(layout.slots.begin(), layout.slots.begin() + 4, layout.slots.begin() + 5);
    layout.size = 3 + 416 + 5 + 2 + 4;
  }
};

TEST(LayoutWriter, AppendsTheBlocksInTheOrderOfTheSlotsAndReportsEachStep) {
  Fixture f;
  std::vector<uint8_t> out;
  VectorSink sink(out);
  RecordedSteps steps;
  ASSERT_EQ(writeLayout(f.layout, sink, &steps), LayoutResult::Written);
  EXPECT_EQ(steps.text,
            "picture;5:0@419+5;1:0@0+0;2:6@424+2;3:0@0+0;4:42@0+0;6:0@0+0;7:0@0+0;8:0@0+0;9:0@0+0;10:0@0+0;"
            "11:0@0+0;12:0@0+0;13:0@0+0;14:0@0+0;15:0@0+0;16:0@0+0;size 430");
  ASSERT_EQ(out.size(), 430u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), f.jpeg);
  EXPECT_EQ(out[3], 7);  // the header
  // Entry 5 and its block (10, then the two bytes written over it, 13, 14),
  // entry 2 (its reserved word kept) and the user data behind it.
  EXPECT_EQ(decodeBlockEntry(out.data() + blockEntryOffset(3, 5)).pointer, 419);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 419, out.begin() + 424), (std::vector<uint8_t>{10, 0xAA, 0xBB, 13, 14}));
  const BlockEntry user = decodeBlockEntry(out.data() + blockEntryOffset(3, 2));
  EXPECT_EQ(user.pointer, 424);
  EXPECT_EQ(user.reserved, 77u);
  EXPECT_EQ(out[424], 'u');
  // An empty slot's entry stays zero in the file, whatever was reported.
  EXPECT_EQ(decodeBlockEntry(out.data() + blockEntryOffset(3, 4)).type, 0);
  EXPECT_EQ(readLE32(out.data() + 426), 3u);
}

TEST(LayoutWriter, TheFirstWriteThatFailsEndsItAndAnUnplannedSizeFails) {
  for (int failAt = 1; failAt <= 9; ++failAt) {  // picture, header, directory, 2 x (entry, block), overwrite, trailer
    Fixture f;
    std::vector<uint8_t> out;
    FailingSink sink(out, failAt);
    RecordedSteps steps;
    EXPECT_EQ(writeLayout(f.layout, sink, &steps), LayoutResult::WriteFailed) << failAt;
    EXPECT_EQ(steps.text.find("size"), std::string::npos) << failAt;
  }
  Fixture f;
  f.layout.size += 1;
  std::vector<uint8_t> out;
  VectorSink sink(out);
  EXPECT_EQ(writeLayout(f.layout, sink), LayoutResult::WriteFailed);
}

TEST(LayoutWriter, ABlockTheOldFileDoesNotHoldWholeFails) {
  Fixture f;
  f.layout.slots[0].length = 50;  // slot 5: more than the old file holds from 4
  f.layout.size += 45;
  std::vector<uint8_t> out;
  VectorSink sink(out);
  EXPECT_EQ(writeLayout(f.layout, sink), LayoutResult::WriteFailed);
}

}  // namespace
}  // namespace irtemp
