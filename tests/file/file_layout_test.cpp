/*
 * Pins the byte layout of the file structures: directory entries, the header's file type, the
 * assembled file and the parameter block. Expected bytes and offsets are written out as literals,
 * so an encoder and a decoder that share the same mistake still fail. The builder test then reads
 * its output back through decodeBlockEntry, so it relies on the codec checked before it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "radiometric_file/file_layout.h"
#include "radiometric_file/param_block.h"
#include "support/file_builder.h"

namespace irtemp::test {
namespace {

TEST(BlockEntryCodec, DecodesFourLittleEndianWordsWithSign) {
  const uint8_t bytes[BLOCK_ENTRY_SIZE] = {0x06, 0x00, 0x00, 0x00,   // type 6
                                           0x04, 0x03, 0x02, 0x81,   // pointer 0x81020304, negative
                                           0x00, 0x9d, 0x00, 0x00,   // length 40192
                                           0xEF, 0xBE, 0xAD, 0xDE};  // reserved
  const BlockEntry e = decodeBlockEntry(bytes);
  EXPECT_EQ(e.type, BLOCK_USERDATA);
  // The top byte 0x81 has its high bit set, so the word must come out negative rather than as a
  // large positive offset.
  EXPECT_EQ(e.pointer, static_cast<int32_t>(0x81020304u));
  EXPECT_LT(e.pointer, 0);
  EXPECT_EQ(e.length, 40192);
  EXPECT_EQ(e.reserved, 0xDEADBEEFu);
}

TEST(BlockEntryCodec, EncodeIsTheInverseOfDecode) {
  BlockEntry e;
  e.type = -7;
  e.pointer = 0x12345678;
  e.length = -1;
  e.reserved = 0xA5A5A5A5u;
  uint8_t bytes[BLOCK_ENTRY_SIZE];
  // 0xCC occurs nowhere in the expected bytes, so a byte the encoder fails to write shows up in
  // the comparison.
  std::memset(bytes, 0xCC, sizeof bytes);
  encodeBlockEntry(e, bytes);
  const uint8_t expected[BLOCK_ENTRY_SIZE] = {0xF9, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
  const BlockEntry back = decodeBlockEntry(bytes);
  EXPECT_EQ(back.type, e.type);
  EXPECT_EQ(back.pointer, e.pointer);
  EXPECT_EQ(back.length, e.length);
  EXPECT_EQ(back.reserved, e.reserved);
}

TEST(FileHeaderCodec, FileTypeIsTheLittleEndianWordAtOffset104) {
  FileHeader header;
  // With 0xFF all around, reading a wrong offset or more than two bytes gives something other than
  // 0x1234.
  std::memset(header.bytes, 0xFF, sizeof header.bytes);
  header.bytes[104] = 0x34;
  header.bytes[105] = 0x12;
  EXPECT_EQ(header.fileType(), 0x1234);
}

TEST(BlockDirectoryLayout, EntriesFollowTheHeaderSixteenBytesApart) {
  // Entries are numbered from 1 and start after the 160 header bytes: 1000 + 160 = 1160 for the
  // first, and 15 * 16 = 240 more for the sixteenth.
  EXPECT_EQ(blockEntryOffset(1000, 1), 1160);
  EXPECT_EQ(blockEntryOffset(1000, 16), 1400);
  // Offsets are 64-bit: a trailer near the top of the signed range does not wrap.
  EXPECT_EQ(blockEntryOffset(0x7FFFFFFF, 16), 0x7FFFFFFFLL + 400);
}

TEST(RadiometricFileBuilder, LaysOutPictureHeaderDirectoryBlocksAndTrailer) {
  RadiometricFileBuilder builder;
  builder.setJpeg({0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9}).setFileType(0xBEEF);
  builder.addBlock(2, BLOCK_EXTRA, {1, 2, 3});
  BlockEntry bogus;
  bogus.type = 9;
  bogus.pointer = -5;
  bogus.length = 0x7FFFFFFF;
  bogus.reserved = 77;
  // An entry set directly is written as given, even with a negative pointer and a length no block
  // has; it adds no block bytes to the file.
  builder.setEntry(16, bogus);
  const std::vector<uint8_t> file = builder.build();

  ASSERT_EQ(file.size(), 6u + 160 + 256 + 3 + 4);
  EXPECT_EQ(file[6 + 104], 0xEF);
  EXPECT_EQ(file[6 + 105], 0xBE);
  const BlockEntry second = decodeBlockEntry(file.data() + 6 + 160 + 16);
  EXPECT_EQ(second.type, BLOCK_EXTRA);
  // Pointers count from the start of the file: 6 picture bytes, then 160 of header and 256 of
  // directory, put the first block at 422.
  EXPECT_EQ(second.pointer, 6 + 416);
  EXPECT_EQ(second.length, 3);
  const BlockEntry last = decodeBlockEntry(file.data() + 6 + 160 + 15 * 16);
  EXPECT_EQ(last.pointer, -5);
  EXPECT_EQ(last.length, 0x7FFFFFFF);
  EXPECT_EQ(last.reserved, 77u);
  EXPECT_EQ(file[6 + 416], 1);
  EXPECT_EQ(file[file.size() - 4], 6);  // trailer = JPEG length
  EXPECT_EQ(file[file.size() - 1], 0);

  // A set trailer replaces the computed picture length; -2 is stored as FE FF FF FF.
  builder.setTrailer(-2);
  const std::vector<uint8_t> damaged = builder.build();
  EXPECT_EQ(damaged[damaged.size() - 4], 0xFE);
  EXPECT_EQ(damaged[damaged.size() - 1], 0xFF);
}

TEST(ParamBlockEncoding, PutsEveryFieldAtItsOffset) {
  ParamBlockValues v;
  v.emissivity = 0x11;
  v.distance = 0x2233;
  v.envTemp = 0x4455;
  v.humidity = 0x66;
  v.reflectTemp = 0x7788;
  v.tempOffset = 0x99AA;
  v.word56 = 0xBBCC;
  v.byte58 = 0xDD;
  v.shutterTemp = 0x0102;
  v.shutterShift = 0x0304;
  v.curvePointCount = 0x0506;
  v.curveReservedB = 0x0708;
  v.curveAD[59] = 0x090A;
  v.curveTemp[59] = -2;
  v.unreadFill = 0xEE;
  const std::vector<uint8_t> b = encodeParamBlock(v);
  ASSERT_EQ(b.size(), ParamBlock::SIZE);
  const struct {
    size_t offset;
    uint8_t value;
  } expected[] = {{36, 0xEE},   {37, 0x11},   {38, 0x33},   {39, 0x22},   {40, 0x55},   {41, 0x44},
                  {42, 0x66},   {43, 0xEE},   {44, 0x88},   {45, 0x77},   {46, 0xAA},   {47, 0x99},
                  {56, 0xCC},   {57, 0xBB},   {58, 0xDD},   {84, 0x02},   {85, 0x01},   {92, 0x04},
                  {93, 0x03},   {1536, 0x06}, {1537, 0x05}, {1538, 0x08}, {1539, 0x07}, {1540, 0x10},
                  {1658, 0x0A}, {1659, 0x09}, {1660, 0xEE}, {1663, 0xEE}, {1664, 0xEC}, {1665, 0xFF},
                  {1782, 0xFE}, {1783, 0xFF}, {1784, 0xEE}, {1791, 0xEE}};
  for (const auto& e : expected) EXPECT_EQ(b[e.offset], e.value) << "offset " << e.offset;
}

}  // namespace
}  // namespace irtemp::test
