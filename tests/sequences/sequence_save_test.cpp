// Copies of a sequence: the API's copies keep every frame whatever the
// directory's order; saveas of the C exports keeps them when nothing lands
// in front of the radiometric block, and otherwise leaves a copy of one
// frame, the first.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sequence_fixture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

constexpr int FRAMES = 3;
constexpr size_t FRAME = irtemp::RADIOMETRIC_FRAME_SIZE;

const std::vector<uint8_t> OLD_USER{'o', 'l', 'd'};
const std::vector<uint8_t> EXTRA(300, 0x3C);

// Sequences of three frames whose directories put other slots in front of
// the radiometric one (their blocks lie behind the frames).
struct Layout {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  int radiometricSlot;
};

// The three frames in slot 2 and one other block in the given slot, its
// bytes behind the frames.
std::vector<uint8_t> framesInSlot2With(int slot, int32_t type, const std::vector<uint8_t>& bytes) {
  // addBlock appends to the body in call order, whatever the slot. The frames are added first and
  // so sit right behind the directory even when the other block takes slot 1; the order of the
  // slots and the order of the bytes then differ.
  RadiometricFileBuilder b;
  b.addBlock(2, BLOCK_RADIOMETRIC, encodedFrames(FRAMES));
  b.addBlock(slot, type, bytes);
  return b.build();
}

// Other tests pick layouts by index (LAYOUTS[0] to LAYOUTS[3], and ExportSaveCase::layout), so a
// new one belongs at the end; reordering would silently change what those tests cover. EmptySlot1
// puts the extra block in slot 3, which leaves slot 1 free for user data added by a save.
const Layout LAYOUTS[] = {
    {"WrittenByTheApi",
     [] {
       irtemp::NewRadiometricFile f = sequenceFile(FRAMES);
       f.userData = OLD_USER;
       return irtemp::encodeRadiometricFile(f).value();
     },
     1},
    {"OldUserDataInSlot1", [] { return framesInSlot2With(1, BLOCK_USERDATA, OLD_USER); }, 2},
    {"ExtraBlockInSlot1", [] { return framesInSlot2With(1, BLOCK_EXTRA, EXTRA); }, 2},
    {"EmptySlot1", [] { return framesInSlot2With(3, BLOCK_EXTRA, EXTRA); }, 2},
};

// The bytes of frame i of the radiometric block in slot.
const uint8_t* frameAt(const RadiometricFile& file, int slot, int i) {
  // Slots count from 1 and entries from 0, so slot 2 is entries[1]. The pointer counts from the
  // start of the file, picture included; frame 2 starts two times FRAME behind it.
  const int32_t pointer = file.layout().entries[static_cast<size_t>(slot - 1)].pointer;
  return file.bytes().data() + pointer + static_cast<size_t>(i) * FRAME;
}

// The frames of copy are those of original, bit for bit.
void expectSameFrames(const RadiometricFile& original, const RadiometricFile& copy) {
  // A fatal assertion here leaves this helper and not the test that called it. The count is
  // checked first because the loop asks both files for the same frame numbers.
  ASSERT_EQ(copy.frameCount(), original.frameCount());
  for (int i = 0; i < original.frameCount(); ++i) {
    Result<RadiometricFile> a = original.frame(i);
    Result<RadiometricFile> b = copy.frame(i);
    ASSERT_TRUE(a.ok() && b.ok()) << i;
    EXPECT_EQ(a->adFrame(), b->adFrame()) << i;
    EXPECT_EQ(a->storedParameters(), b->storedParameters()) << i;
    EXPECT_EQ(a->storedShutterShift(), b->storedShutterShift()) << i;
    const irtemp::TemperatureFrame ta = a->temperatures();
    const irtemp::TemperatureFrame tb = b->temperatures();
    // Comparing the bytes is stricter than comparing floats: NaNs with the same bits match, and
    // 0.0 against -0.0 fails.
    EXPECT_EQ(std::memcmp(ta.temps.data(), tb.temps.data(), ta.temps.size() * sizeof(float)), 0) << i;
  }
}

// What the copy is given anew. nullopt leaves the original's picture or user data in place, while
// an empty vector is a value of its own: an empty picture gives a copy with jpegLength 0.
struct CopyCase {
  const char* name;
  std::optional<std::vector<uint8_t>> jpeg;
  std::optional<std::vector<uint8_t>> userData;
};

// The sizes matter, since the offsets behind the picture move with its length: 13 bytes in place
// of the builder's 4 push the directory and the blocks 9 bytes back, and the empty picture pulls
// them 4 bytes forward.
const CopyCase COPY_CASES[] = {
    {"NewPicture", std::vector<uint8_t>{0xFF, 0xD8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0xFF, 0xD9}, std::nullopt},
    {"NewUserData", std::nullopt, std::vector<uint8_t>(77, 0x77)},
    {"EmptyPictureAndUserData", std::vector<uint8_t>{}, std::vector<uint8_t>{'u'}},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class SequenceCopy : public testing::TestWithParam<std::tuple<Layout, CopyCase>> {};

// Runs for the 12 pairs of four layouts and three changes. The directory of the original is
// checked first, so that a layout that no longer puts the frames in the stated slot fails there
// and not as a wrong copy.
TEST_P(SequenceCopy, KeepsEveryFrameRightBehindTheDirectory) {
  const Layout& layout = std::get<0>(GetParam());
  const CopyCase& change = std::get<1>(GetParam());
  const std::vector<uint8_t> bytes = layout.file();
  RadiometricFile original = openBytes(bytes);
  ASSERT_EQ(original.frameCount(), FRAMES);
  ASSERT_EQ(original.layout().radiometricEntry, layout.radiometricSlot);

  SaveOptions options;
  options.jpeg = change.jpeg;
  options.userData = change.userData;
  Result<std::vector<uint8_t>> copyBytes = original.copyBytes(options);
  ASSERT_TRUE(copyBytes.ok()) << copyBytes.error().message;
  RadiometricFile copy = openBytes(*copyBytes);

  const int32_t n = copy.layout().jpegLength;
  EXPECT_EQ(n, static_cast<int32_t>(change.jpeg ? change.jpeg->size() : original.jpeg().size()));
  // The radiometric block keeps its slot and moves to the front.
  ASSERT_EQ(copy.layout().radiometricEntry, layout.radiometricSlot);
  const irtemp::BlockEntry& entry = copy.layout().entries[static_cast<size_t>(layout.radiometricSlot - 1)];
  // The pointer is absolute and so includes the picture's length: with the 13-byte picture the
  // frames start at 13 + DIRECTORY_END, with no gap behind the directory.
  EXPECT_EQ(entry.pointer, n + static_cast<int32_t>(irtemp::DIRECTORY_END));
  EXPECT_EQ(entry.length, static_cast<int32_t>(FRAMES * FRAME));
  expectSameFrames(original, copy);
  // The other blocks come along.
  EXPECT_EQ(copy.extraBlock(), original.extraBlock());
  // Without a change the copy must answer as the original does, be it with user data or with none.
  EXPECT_EQ(copy.userData(), change.userData ? change.userData : original.userData());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SequenceCopy,
                         testing::Combine(testing::ValuesIn(LAYOUTS), testing::ValuesIn(COPY_CASES)),
                         [](const testing::TestParamInfo<std::tuple<Layout, CopyCase>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(SequenceCopyUnchanged, IsTheFileByteForByte) {
  const std::vector<uint8_t> bytes = LAYOUTS[2].file();
  RadiometricFile file = openBytes(bytes);
  // The copy is made from the object for frame 1, not from the file itself. With nothing to change
  // it must still be the whole file, with all three frames and the extra block of slot 1.
  Result<std::vector<uint8_t>> copy = file.frame(1)->copyBytes(SaveOptions{});
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(*copy, bytes);
}

// New parameters go into the parameter block of the frame the copy is made
// from; every other byte of the frames stays.
TEST(SequenceCopyParameters, GoIntoTheBlockOfTheFrameTheyWereGivenTo) {
  for (const Layout& layout : LAYOUTS) {
    for (int which = 0; which < FRAMES; ++which) {
      SCOPED_TRACE(std::string(layout.name) + ", frame " + std::to_string(which));
      RadiometricFile file = openBytes(layout.file());
      Result<RadiometricFile> frame = file.frame(which);
      ASSERT_TRUE(frame.ok());
      irtemp::Parameters p = frame->storedParameters();
      p.emissivity = 0.5f;
      p.ambient = -12.5f;
      SaveOptions options;
      options.parameters = p;
      // A picture is replaced in the same save, so the frames are compared through frameAt,
      // relative to their block, and not at equal file offsets.
      options.jpeg = std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};
      Result<std::vector<uint8_t>> copyBytes = frame->copyBytes(options);
      ASSERT_TRUE(copyBytes.ok()) << copyBytes.error().message;
      RadiometricFile copy = openBytes(*copyBytes);
      ASSERT_EQ(copy.frameCount(), FRAMES);

      for (int i = 0; i < FRAMES; ++i) {
        Result<RadiometricFile> c = copy.frame(i);
        ASSERT_TRUE(c.ok());
        const uint8_t* a = frameAt(file, layout.radiometricSlot, i);
        const uint8_t* b = frameAt(copy, layout.radiometricSlot, i);
        if (i == which) {
          EXPECT_EQ(c->storedParameters(), p);
          // Guards the check above: if the fixture ever stored these same values, the test could
          // pass without anything being written.
          EXPECT_NE(std::memcmp(a, b, irtemp::PARAM_BLOCK_SIZE), 0);
          // Only the parameter block changes; the AD values stay.
          EXPECT_EQ(std::memcmp(a + irtemp::PARAM_BLOCK_SIZE, b + irtemp::PARAM_BLOCK_SIZE, irtemp::AD_FRAME_BYTES), 0);
        } else {
          EXPECT_EQ(std::memcmp(a, b, FRAME), 0) << "frame " << i << " changed";
        }
      }
    }
  }
}

// Parameters for several frames go into each of their blocks, made from
// any frame of the file; the frames not named stay byte for byte.
TEST(SequenceCopyParameters, OfSeveralFramesGoIntoEachOfTheirBlocks) {
  for (const Layout& layout : LAYOUTS) {
    // Frame 1 is not among the named ones, so this also covers an object whose own frame must stay
    // as it is.
    for (int from = 0; from < FRAMES; ++from) {
      SCOPED_TRACE(std::string(layout.name) + ", made from frame " + std::to_string(from));
      RadiometricFile file = openBytes(layout.file());
      Result<RadiometricFile> object = file.frame(from);
      ASSERT_TRUE(object.ok());
      SaveOptions options;
      for (const int named : {0, 2}) {
        irtemp::Parameters p = file.frame(named)->storedParameters();
        // Gives 0.5 for frame 0 and 0.7 for frame 2, so parameters that end up in the wrong
        // frame's block are noticed.
        p.emissivity = 0.5f + 0.1f * static_cast<float>(named);
        p.distance = 7.0f;
        options.frameParameters[named] = p;
      }
      Result<std::vector<uint8_t>> copyBytes = object->copyBytes(options);
      ASSERT_TRUE(copyBytes.ok()) << copyBytes.error().message;
      RadiometricFile copy = openBytes(*copyBytes);
      ASSERT_EQ(copy.frameCount(), FRAMES);
      for (int i = 0; i < FRAMES; ++i) {
        const uint8_t* a = frameAt(file, layout.radiometricSlot, i);
        const uint8_t* b = frameAt(copy, layout.radiometricSlot, i);
        const auto named = options.frameParameters.find(i);
        if (named == options.frameParameters.end()) {
          EXPECT_EQ(std::memcmp(a, b, FRAME), 0) << "frame " << i << " changed";
        } else {
          EXPECT_EQ(copy.frame(i)->storedParameters(), named->second) << "frame " << i;
          // The shutter temperature lies in the same parameter block but is kept apart from the
          // parameters of a frame; it has to survive their rewriting.
          EXPECT_EQ(copy.frame(i)->shutterTemperature(), file.frame(i)->shutterTemperature()) << "frame " << i;
          EXPECT_EQ(std::memcmp(a + irtemp::PARAM_BLOCK_SIZE, b + irtemp::PARAM_BLOCK_SIZE, irtemp::AD_FRAME_BYTES),
                    0)
              << "frame " << i;
        }
      }
    }
  }
}

// Naming a frame is not a change in itself. All three are named with the values they already hold,
// and even the bytes of the parameter blocks that Parameters does not describe must stay.
TEST(SequenceCopyParameters, ThatEachFrameAlreadyStoresLeaveTheFileByteForByte) {
  const std::vector<uint8_t> bytes = LAYOUTS[1].file();
  RadiometricFile file = openBytes(bytes);
  SaveOptions options;
  for (int i = 0; i < FRAMES; ++i) options.frameParameters[i] = file.frame(i)->storedParameters();
  Result<std::vector<uint8_t>> copy = file.copyBytes(options);
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  EXPECT_EQ(*copy, bytes);
}

// A save that must be refused. The object is the one for frame 1 of a three-frame file, so -1 and
// 3 are the nearest numbers that cannot be named. 0.505 is 50.5 hundredths and fails for a frame
// that does exist.
struct FrameParameterRefusal {
  const char* name;
  int frame;
  float emissivity;
  bool alsoThisFrame;  // options.parameters given too, for the object's frame (1)
  irtemp::ErrorKind kind;
  const char* message;
};

const FrameParameterRefusal FRAME_PARAMETER_REFUSALS[] = {
    {"NegativeFrame", -1, 0.5f, false, irtemp::ErrorKind::InvalidArgument,
     "parameters for frame -1: the file holds 3 frames, 0 to 2"},
    {"FramePastTheLast", 3, 0.5f, false, irtemp::ErrorKind::InvalidArgument,
     "parameters for frame 3: the file holds 3 frames, 0 to 2"},
    {"ThisFrameTwice", 1, 0.5f, true, irtemp::ErrorKind::InvalidArgument,
     "parameters for frame 1 given twice: as this frame's and among the frames'"},
    {"NotAWholeHundredth", 2, 0.505f, false, irtemp::ErrorKind::NotStorable, "frame 2: emissivity 0.505 cannot"},
};

class SequenceCopyRefuses : public testing::TestWithParam<FrameParameterRefusal> {};

TEST_P(SequenceCopyRefuses, ParametersForAFrameItCannotWrite) {
  const FrameParameterRefusal& c = GetParam();
  RadiometricFile file = openBytes(LAYOUTS[0].file());
  Result<RadiometricFile> object = file.frame(1);
  ASSERT_TRUE(object.ok());
  SaveOptions options;
  irtemp::Parameters p = object->storedParameters();
  p.emissivity = c.emissivity;
  options.frameParameters[c.frame] = p;
  // The same values are given both ways here and the save is refused all the same: neither of the
  // two takes precedence over the other.
  if (c.alsoThisFrame) options.parameters = p;
  Result<std::vector<uint8_t>> copy = object->copyBytes(options);
  ASSERT_FALSE(copy.ok());
  EXPECT_EQ(copy.error().kind, c.kind);
  // rfind from position 0 matches at the start or nowhere, so this is a test for the prefix.
  EXPECT_EQ(copy.error().message.rfind(c.message, 0), 0u) << copy.error().message;
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceCopyRefuses, testing::ValuesIn(FRAME_PARAMETER_REFUSALS),
                         [](const testing::TestParamInfo<FrameParameterRefusal>& info) {
                           return std::string(info.param.name);
                         });

TEST(SequenceSaveAs, WritesAFileThatOpensAsTheSameSequence) {
  ScratchDir dir;
  // Slot 1 is free in this layout and user data are added, the combination for which saveas of the
  // C exports keeps one frame (UserDataInEmptySlot1GoFirst below). The API's copy must keep all
  // three.
  RadiometricFile file = openBytes(LAYOUTS[3].file());
  SaveOptions options;
  options.userData = std::vector<uint8_t>{'n', 'e', 'w'};
  ASSERT_FALSE(file.frame(2)->saveAs(dir.file("copy.ir"), options));
  Result<RadiometricFile> copy = RadiometricFile::open(dir.file("copy.ir"));
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  expectSameFrames(file, *copy);
  EXPECT_EQ(copy->userData(), options.userData);
}

// saveas copies the blocks in slot order: the sequence survives when its
// radiometric block is still the first block behind the directory.
struct ExportSaveCase {
  const char* name;
  int layout;                  // index into LAYOUTS
  std::vector<uint8_t> user;   // the new user data
  int frames;                  // of the copy
};

// With the extra block in slot 1 its 300 bytes come first and the frames start 300 bytes behind
// the directory, so the copy opens with one frame; new user data in the empty slot 1 push them
// back by 3 bytes, with the same result. Empty user data take 0 bytes, so the frames keep their
// place and all three are read.
const ExportSaveCase EXPORT_SAVE_CASES[] = {
    {"WrittenByTheApi", 0, {'a', 'b', 'c'}, FRAMES},
    {"OldUserDataInSlot1IsDropped", 1, {'a', 'b', 'c'}, FRAMES},
    {"ExtraBlockInSlot1GoesFirst", 2, {'a', 'b', 'c'}, 1},
    {"UserDataInEmptySlot1GoFirst", 3, {'a', 'b', 'c'}, 1},
    {"EmptyUserDataInEmptySlot1TakeNoRoom", 3, {}, FRAMES},
};

void PrintTo(const ExportSaveCase& c, std::ostream* os) { *os << c.name; }

class SequenceExportSave : public testing::TestWithParam<ExportSaveCase> {};

TEST_P(SequenceExportSave, KeepsTheSequenceOnlyWhenItsBlockStaysFirst) {
  const ExportSaveCase& c = GetParam();
  ScratchDir dir;
  const std::vector<uint8_t> bytes = LAYOUTS[c.layout].file();
  const std::string path = dir.write("sequence.ir", bytes);
  // The export opens the file on disk; the reference is opened from the bytes in memory and does
  // not depend on it.
  RadiometricFile original = openBytes(bytes);
  {
    ExportHandle handle(path);
    ASSERT_NE(handle.get(), nullptr);
    ASSERT_EQ(quietSaveas(handle.get(), dir.file("copy.ir"), {0xFF, 0xD8, 0xFF, 0xD9}, c.user), IRTEMP_SAVE_DONE);
  }
  Result<RadiometricFile> copy = RadiometricFile::open(dir.file("copy.ir"));
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  EXPECT_EQ(copy->frameCount(), c.frames);
  if (c.frames == FRAMES) {
    expectSameFrames(original, *copy);
  } else {
    // One frame, the first: the others ride along unread.
    EXPECT_EQ(copy->adFrame(), original.adFrame());
    EXPECT_EQ(allTemperatureBits(*copy), allTemperatureBits(original));
  }
  // The exports read frame 0 of the copy, as of the original.
  ExportHandle copied(dir.file("copy.ir"));
  ASSERT_NE(copied.get(), nullptr);
  EXPECT_EQ(allTemperatureBits(copied.get()), allTemperatureBits(original));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SequenceExportSave, testing::ValuesIn(EXPORT_SAVE_CASES),
                         [](const testing::TestParamInfo<ExportSaveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace irtemp::test
