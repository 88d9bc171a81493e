// irtemp saveas: the copy keeps the measurement data and carries the
// picture and the user data asked for.

#include "cli_fixture.h"
#include "radiometric_file/byte_order.h"
#include "radiometric_file/file_layout.h"

namespace irtemp::test {
namespace {

using CliSaveas = CliTest;

// Reads a saved file apart so that the tests can see where the tool put the picture and each
// block. The last four bytes give the picture's length, and from that follows where the 16
// directory entries lie. The tests save copies with the tool, compare pictures and blocks through
// this struct, and use expectSameMeasurements to show that the temperatures did not change. Slots
// count from 1 as in the directory, while the entries array counts from 0, so slot 4 is
// entries[3].
struct SavedFile {
  std::vector<uint8_t> bytes;
  int32_t jpegLength = 0;
  BlockEntry entries[16];

  // The length must be read first, because blockEntryOffset needs it. A file shorter than four
  // bytes keeps a length of 0, and an entry that would run past the end of the file is not
  // decoded.
  explicit SavedFile(const std::string& path) : bytes(readBytes(path)) {
    if (bytes.size() < 4) return;
    jpegLength = static_cast<int32_t>(readLE32(&bytes[bytes.size() - 4]));
    for (int i = 1; i <= 16; ++i) {
      const int64_t at = blockEntryOffset(jpegLength, i);
      if (at + 16 <= static_cast<int64_t>(bytes.size())) entries[i - 1] = decodeBlockEntry(&bytes[at]);
    }
  }
  // Takes a slot from 1 to 16 whose entry points inside the file; the pointer counts from the
  // start of the file, not from the end of the picture.
  std::vector<uint8_t> block(int slot) const {
    const BlockEntry& e = entries[slot - 1];
    return std::vector<uint8_t>(bytes.begin() + e.pointer, bytes.begin() + e.pointer + e.length);
  }
  // The picture is the front of the file, so its length alone is enough to cut it out.
  std::vector<uint8_t> picture() const { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + jpegLength); }
};

// Compares the conversion to temperature at four raw values and then every raw value of the frame;
// together they cover both halves of a measurement. Temperatures are compared by their bits, so a
// NaN matches the same NaN, which == would deny.
void expectSameMeasurements(const std::string& original, const std::string& copy) {
  const ReferenceFile a(original);
  const ReferenceFile b(copy);
  for (uint16_t ad : {uint16_t{9999}, uint16_t{10000}, uint16_t{17777}, uint16_t{30000}}) {
    EXPECT_EQ(bitsOf(a.spotTemp(ad)), bitsOf(b.spotTemp(ad))) << ad;
  }
  EXPECT_EQ(a.adFrame(), b.adFrame());
}

TEST_F(CliSaveas, WithoutOptionsTheCopyIsTheFile) {
  for (const std::string& file : {scene(), sceneWithBlocks()}) {
    SCOPED_TRACE(file);
    const std::string out = file + ".copy";
    const ToolRun run = runTool({"saveas", file, out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Byte for byte, so an empty directory slot or any other detail of the layout must come
    // through as well.
    EXPECT_EQ(readBytes(out), readBytes(file));
  }
  // "(kept)" marks what was taken from the source. This scene carries no user data, which reads
  // "none" and not "0 bytes".
  EXPECT_EQ(runTool({"saveas", scene(), path("a.irt")}).out,
            "wrote " + path("a.irt") + ": picture 1000 bytes (kept), user data none\n");
  EXPECT_EQ(runTool({"saveas", sceneWithBlocks(), path("b.irt")}).out,
            "wrote " + path("b.irt") + ": picture 1000 bytes (kept), user data 10 bytes (kept)\n");
}

TEST_F(CliSaveas, NewPictureAndUserDataReplaceTheOldOnes) {
  const std::string picture = path("new.jpg");
  const std::string user = path("user.bin");
  const std::string out = path("replaced.irt");
  writeBytes(picture, fakeJpeg(321));
  // The 0 and the 255 show that the data are handled as bytes: treating them as text could stop at
  // the 0.
  writeBytes(user, {1, 2, 3, 4, 5, 0, 255});
  const ToolRun run = runTool({"saveas", sceneWithBlocks(), out, "--jpeg", picture, "--user", user});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + out + ": picture 321 bytes, user data 7 bytes\n");
  const SavedFile saved(out);
  // The picture shrinks from 1000 to 321 bytes, so what lies behind it moves. Blocks are therefore
  // compared by their content and not by their pointers.
  const SavedFile original(sceneWithBlocks());
  EXPECT_EQ(saved.jpegLength, 321);
  EXPECT_EQ(saved.picture(), fakeJpeg(321));
  // Every block keeps its slot; the new user data take the old ones' slot.
  EXPECT_EQ(saved.block(2), original.block(2));
  // This is slot 3. It holds nothing although slot 4 does, so the directory is not closed up on
  // saving.
  EXPECT_EQ(saved.entries[2].length, 0);
  EXPECT_EQ(saved.entries[3].type, BLOCK_USERDATA);
  EXPECT_EQ(saved.block(4), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 255}));
  EXPECT_EQ(saved.block(5), original.block(5));
  expectSameMeasurements(sceneWithBlocks(), out);

  // The tool reads its own output back.
  const nlohmann::json info = parseJson(runTool({"info", out, "--json"}).out);
  EXPECT_EQ(info.at("jpeg_length").get<int>(), 321);
  EXPECT_EQ(info.at("blocks")[3].at("type_name").get<std::string>(), "user data");
}

// Replaces one part at a time and compares the other with the source, so a part that is dropped or
// mixed up shows in the run that did not ask for it.
TEST_F(CliSaveas, WhatIsNotGivenIsKept) {
  const std::string picture = path("other.jpg");
  const std::string user = path("other.bin");
  writeBytes(picture, fakeJpeg(64));
  writeBytes(user, {9, 9});
  const SavedFile original(sceneWithBlocks());

  const std::string newPicture = path("picture-only.irt");
  ASSERT_EQ(runTool({"saveas", sceneWithBlocks(), newPicture, "--jpeg", picture}).exitCode, 0);
  const SavedFile a(newPicture);
  EXPECT_EQ(a.picture(), fakeJpeg(64));
  EXPECT_EQ(a.block(4), original.block(4));

  const std::string newUserData = path("user-only.irt");
  ASSERT_EQ(runTool({"saveas", sceneWithBlocks(), newUserData, "--user", user}).exitCode, 0);
  const SavedFile b(newUserData);
  EXPECT_EQ(b.picture(), original.picture());
  EXPECT_EQ(b.block(4), (std::vector<uint8_t>{9, 9}));

  // A file without user data gets them in the first empty slot; an empty
  // file gives empty user data.
  const std::string empty = path("empty.bin");
  writeBytes(empty, {});
  const std::string emptyUserData = path("empty-user.irt");
  const ToolRun run = runTool({"saveas", scene(), emptyUserData, "--user", empty});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + emptyUserData + ": picture 1000 bytes (kept), user data 0 bytes\n");
  const SavedFile c(emptyUserData);
  // Slot 2 is the first empty one in this scene. The type marks the entry as user data even with a
  // length of 0, which is what sets empty user data apart from none.
  EXPECT_EQ(c.entries[1].type, BLOCK_USERDATA);
  EXPECT_EQ(c.entries[1].length, 0);
  expectSameMeasurements(scene(), emptyUserData);
}

TEST_F(CliSaveas, AFullDirectoryHasNoRoomForUserData) {
  RadiometricFileBuilder b = standardRadiometricFile(sceneValues(), sceneFrame(), fakeJpeg(SCENE_JPEG_LENGTH));
  // Slot 1 is already taken in the standard file, so filling 2 to 16 leaves no entry free. The
  // blocks have a type other than user data; otherwise the new data would replace one of them.
  for (int i = 2; i <= 16; ++i) b.addBlock(i, 9, {static_cast<uint8_t>(i)});
  const std::string full = path("full.irt");
  ASSERT_TRUE(b.writeTo(full));
  const std::string user = path("some.bin");
  writeBytes(user, {1});
  const std::string out = path("full-copy.irt");
  const ToolRun run = runTool({"saveas", full, out, "--user", user});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "irtemp: cannot save " + out + ": the block directory has no empty entry for user data\n");
  EXPECT_EQ(run.out, "");
  // The failure must leave nothing behind, not even a partial file.
  EXPECT_FALSE(fileExists(out));

  // With parameters given that the block can hold, the file still cannot
  // be saved; a value that it cannot hold is the command line's fault.
  const ToolRun withParameters = runTool({"saveas", full, out, "--user", user, "--emissivity", "0.8"});
  EXPECT_EQ(withParameters.exitCode, 1);
  EXPECT_EQ(withParameters.err,
            "irtemp: cannot save " + out + ": the block directory has no empty entry for user data\n");
  // Both faults are present here, and the parameter is the one reported, with exit code 2 instead
  // of 1. The block stores hundredths: 0.8 is 80, but 0.955 would be 95.5.
  const ToolRun unstorable = runTool({"saveas", full, out, "--user", user, "--emissivity", "0.955"});
  EXPECT_EQ(unstorable.exitCode, 2);
  EXPECT_EQ(unstorable.err, "irtemp: emissivity 0.955 cannot be stored in the parameter block, which holds whole "
                            "hundredths from 0 to 2.55\n");
  EXPECT_FALSE(fileExists(out));
}

TEST_F(CliSaveas, SavingOverTheOpenFileItselfKeepsItReadable) {
  const std::string file = path("self.irt");
  const std::string picture = path("self.jpg");
  // Works on a copy, because the test overwrites its file and still needs the scene for
  // comparison.
  writeBytes(file, readBytes(scene()));
  writeBytes(picture, fakeJpeg(77));
  // The file itself is an output that exists: only --force replaces it.
  const ToolRun refused = runTool({"saveas", file, file, "--jpeg", picture});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "irtemp: " + file + " exists: --force replaces it\n");
  EXPECT_EQ(readBytes(file), readBytes(scene()));
  // Source and target are one file, so the measurement data must be read before the old content is
  // replaced.
  const ToolRun run = runTool({"saveas", file, file, "--jpeg", picture, "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SavedFile(file).picture(), fakeJpeg(77));
  // Compared with the scene, since the file's own earlier content no longer exists.
  expectSameMeasurements(scene(), file);
}

}  // namespace
}  // namespace irtemp::test
