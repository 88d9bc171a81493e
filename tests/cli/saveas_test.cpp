// irtemp saveas: the copy keeps the measurement data and carries the
// picture and the user data asked for.

#include "cli_fixture.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"

namespace irtemp_cli_test {
namespace {

using CliSaveas = CliTest;

struct SavedFile {
  std::vector<uint8_t> bytes;
  int32_t jpegLength = 0;
  irtemp::BlockEntry entries[16];

  explicit SavedFile(const std::string& path) : bytes(readBytes(path)) {
    if (bytes.size() < 4) return;
    jpegLength = static_cast<int32_t>(irtemp::readLE32(&bytes[bytes.size() - 4]));
    for (int i = 1; i <= 16; ++i) {
      const int64_t at = irtemp::blockEntryOffset(jpegLength, i);
      if (at + 16 <= static_cast<int64_t>(bytes.size())) entries[i - 1] = irtemp::decodeBlockEntry(&bytes[at]);
    }
  }
  std::vector<uint8_t> block(int slot) const {
    const irtemp::BlockEntry& e = entries[slot - 1];
    return std::vector<uint8_t>(bytes.begin() + e.pointer, bytes.begin() + e.pointer + e.length);
  }
  std::vector<uint8_t> picture() const { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + jpegLength); }
};

void expectSameMeasurements(const std::string& original, const std::string& copy) {
  const ReferenceFile a(original);
  const ReferenceFile b(copy);
  for (uint16_t ad : {uint16_t{9999}, uint16_t{10000}, uint16_t{17777}, uint16_t{30000}}) {
    EXPECT_EQ(bitsOf(a.spotTemp(ad)), bitsOf(b.spotTemp(ad))) << ad;
  }
  EXPECT_EQ(a.adFrame(), b.adFrame());
}

TEST_F(CliSaveas, WithoutOptionsKeepsThePictureAndWritesEmptyUserData) {
  const std::string out = path("copy.irt");
  const ToolRun run = runTool({"saveas", scene(), out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("wrote " + out), std::string::npos) << run.out;
  const SavedFile saved(out);
  const SavedFile original(scene());
  EXPECT_EQ(saved.jpegLength, static_cast<int32_t>(SCENE_JPEG_LENGTH));
  EXPECT_EQ(saved.picture(), original.picture());
  EXPECT_EQ(saved.entries[0].type, irtemp::BLOCK_RADIOMETRIC);
  EXPECT_EQ(saved.block(1), original.block(1));
  EXPECT_EQ(saved.entries[1].type, irtemp::BLOCK_USERDATA);
  EXPECT_EQ(saved.entries[1].length, 0);
  expectSameMeasurements(scene(), out);
}

TEST_F(CliSaveas, NewPictureAndUserDataReplaceTheOldOnes) {
  const std::string picture = path("new.jpg");
  const std::string user = path("user.bin");
  const std::string out = path("replaced.irt");
  writeBytes(picture, fakeJpeg(321));
  writeBytes(user, {1, 2, 3, 4, 5, 0, 255});
  const ToolRun run = runTool({"saveas", sceneWithBlocks(), out, "--jpeg", picture, "--user", user});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const SavedFile saved(out);
  const SavedFile original(sceneWithBlocks());
  EXPECT_EQ(saved.jpegLength, 321);
  EXPECT_EQ(saved.picture(), fakeJpeg(321));
  // The extra block and the unknown block keep their slots; the old user
  // data (slot 4) are dropped and the new ones take the first empty slot.
  EXPECT_EQ(saved.block(2), original.block(2));
  EXPECT_EQ(saved.entries[2].type, irtemp::BLOCK_USERDATA);
  EXPECT_EQ(saved.block(3), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 255}));
  EXPECT_EQ(saved.entries[3].length, 0);
  EXPECT_EQ(saved.block(5), original.block(5));
  expectSameMeasurements(sceneWithBlocks(), out);

  // The tool reads its own output back.
  const nlohmann::json info = parseJson(runTool({"info", out, "--json"}).out);
  EXPECT_EQ(info.at("jpeg_length").get<int>(), 321);
  EXPECT_EQ(info.at("blocks")[2].at("type_name").get<std::string>(), "user data");
}

TEST_F(CliSaveas, SavingOverTheOpenFileItselfKeepsItReadable) {
  const std::string file = path("self.irt");
  writeBytes(file, readBytes(scene()));
  const ToolRun run = runTool({"saveas", file, file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  expectSameMeasurements(scene(), file);
}

}  // namespace
}  // namespace irtemp_cli_test
