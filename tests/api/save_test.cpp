// Copies and new files through the C++ API: what a copy keeps and changes,
// parameters written so that the copy loads exactly them, and the values a
// parameter block cannot hold.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "api_fixture.h"
#include "support/capture.h"
#include "support/scratch_dir.h"

namespace irtemp::test {
namespace {

// ADD_FAILURE records the error text because ASSERT_ macros return without a value and so need a
// void function.
RadiometricFile opened(const std::vector<uint8_t>& bytes) {
  Result<RadiometricFile> f = RadiometricFile::fromBytes(bytes);
  if (!f.ok()) ADD_FAILURE() << f.error().message;
  return std::move(f).value();
}

// Goes through bitsOf instead of comparing the floats with ==, under which a NaN would differ from
// itself and 0.0 would equal -0.0.
void expectSameTemperatures(RadiometricFile& a, RadiometricFile& b) {
  const TemperatureFrame x = a.temperatures();
  const TemperatureFrame y = b.temperatures();
  // A mismatch ends this helper at the first differing pixel instead of reporting up to 19200 of
  // them; the calling test still runs on.
  for (size_t i = 0; i < FRAME_PIXELS; ++i) ASSERT_EQ(bitsOf(x.temps[i]), bitsOf(y.temps[i])) << "pixel " << i;
  EXPECT_EQ(x.outcomes, y.outcomes);
}

TEST(Copy, WithoutChangesIsTheFileByteForByte) {
  // A layout that a save would not write (a gap in front of the frame):
  // still copied as it is.
  RadiometricFileBuilder b;
  // These 33 bytes go in before the block of slot 4, so the frame does not start right behind the
  // directory. A copy that laid the blocks out afresh would drop them and fail the comparison.
  b.appendBytes(std::vector<uint8_t>(33, 0x5A));
  b.addBlock(4, BLOCK_RADIOMETRIC, encodeRadiometricFrame(realisticValues(), spreadFrame()));
  b.addBlock(9, BLOCK_USERDATA, {1});
  const std::vector<uint8_t> bytes = b.build();
  const RadiometricFile f = opened(bytes);
  // Three ways to ask for no change: nothing given, the file's own picture, and its own user data
  // and parameters. Values equal to what the file holds must not set off a new layout.
  for (const SaveOptions& same : {SaveOptions{}, SaveOptions{f.jpeg(), std::nullopt, std::nullopt, {}},
                                  SaveOptions{std::nullopt, f.userData(), f.storedParameters(), {}}}) {
    const Result<std::vector<uint8_t>> copy = f.copyBytes(same);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(*copy, bytes);
  }
}

TEST(Copy, ANewPictureKeepsUserDataExtraBlockAndMeasurements) {
  RadiometricFile f = opened(realisticFile().build());
  const std::vector<uint8_t> picture(1000, 0x42);
  const Result<std::vector<uint8_t>> copy = f.copyBytes(SaveOptions{picture, std::nullopt, std::nullopt, {}});
  ASSERT_TRUE(copy.ok());
  RadiometricFile c = opened(*copy);
  EXPECT_EQ(c.jpeg(), picture);
  EXPECT_EQ(c.userData(), f.userData());
  EXPECT_EQ(c.extraBlock(), f.extraBlock());
  EXPECT_EQ(c.storedParameters(), f.storedParameters());
  // Both frames are converted with their own loaded parameters, so this covers the AD values, the
  // curve and the parameter block together.
  expectSameTemperatures(f, c);
  // Blocks in directory order right behind the directory, the trailer the
  // new picture's length.
  EXPECT_EQ(c.layout().jpegLength, 1000);
  // The picture takes 1000 bytes and the directory 416, so the first block starts at 1416. The
  // second follows the 40192 bytes of the first, at 41608.
  EXPECT_EQ(c.layout().entries[0].pointer, 1000 + 416);
  EXPECT_EQ(c.layout().entries[1].pointer, 1000 + 416 + 40192);
}

TEST(Copy, NewUserDataTakeTheSlotOfTheOldOnes) {
  RadiometricFile f = opened(realisticFile().build());
  const std::vector<uint8_t> note = {'n', 'o', 't', 'e'};
  const Result<std::vector<uint8_t>> copy = f.copyBytes(SaveOptions{std::nullopt, note, std::nullopt, {}});
  ASSERT_TRUE(copy.ok());
  const RadiometricFile c = opened(*copy);
  EXPECT_EQ(c.userData(), note);
  // Slots count from 1 and entries from 0, so entries[1] is slot 2, which held the old user data.
  EXPECT_EQ(c.layout().entries[1].type, BLOCK_USERDATA);
  // The entry gives the four bytes of the note, not the length of the user data it replaces.
  EXPECT_EQ(c.layout().entries[1].length, 4);
  EXPECT_EQ(c.jpeg(), f.jpeg());
  EXPECT_EQ(c.extraBlock(), f.extraBlock());
}

TEST(Copy, UserDataForAFileWithoutThemTakeTheFirstEmptySlot) {
  // The standard file has its frame in slot 1, so slot 2, entries[1], is the first empty one.
  RadiometricFile f = opened(standardRadiometricFile(realisticValues(), spreadFrame()).build());
  const Result<std::vector<uint8_t>> copy =
      f.copyBytes(SaveOptions{std::nullopt, std::vector<uint8_t>{5}, std::nullopt, {}});
  ASSERT_TRUE(copy.ok());
  const RadiometricFile c = opened(*copy);
  EXPECT_EQ(c.layout().entries[1].type, BLOCK_USERDATA);
  EXPECT_EQ(c.userData(), (std::vector<uint8_t>{5}));
}

// The exports' saveas and the API's copy go down one road: for a file whose
// first empty slot is where both put the user data, the same bytes. One
// file has blocks in slots 1 and 3 (the user data go into slot 2 between
// them), one a radiometric entry shorter than a frame (copied as the whole
// frame read) in slot 5.
TEST(Copy, IsWhatSaveasWritesForTheSamePictureAndUserData) {
  RadiometricFileBuilder gap = standardRadiometricFile(realisticValues(), spreadFrame());
  gap.addBlock(3, BLOCK_EXTRA, {1, 2, 3, 4, 5});
  RadiometricFileBuilder shortEntry;
  shortEntry.addBlock(5, BLOCK_RADIOMETRIC, encodeRadiometricFrame(realisticValues(), spreadFrame()));
  // Only the directory entry is altered: it claims 100 bytes, while the whole encoded frame stays
  // in the file behind it.
  BlockEntry e = shortEntry.entry(5);
  e.length = 100;
  shortEntry.setEntry(5, e);
  ScratchDir dir;
  for (const RadiometricFileBuilder* b : {&gap, &shortEntry}) {
    const std::string path = dir.write("old.ir", b->build());
    const std::vector<uint8_t> picture(777, 0x33);
    const std::vector<uint8_t> note = {'a', 'b', 'c'};
    const ExportHandle handle(path);
    ASSERT_NE(handle.get(), nullptr);
    // Starts at -1 so that the check for 0 below passes only if the call ran and succeeded.
    int32_t result = -1;
    silenceStdout([&] {
      // The export takes bare pointers, so 777 and 3 must stay equal to the sizes of picture and
      // note above.
      result = saveas(handle.get(), dir.file("exported.ir").c_str(), picture.data(), 777, note.data(), 3);
    });
    ASSERT_EQ(result, 0);
    // The copy starts from the builder's bytes again, not from the handle, so the two ways share
    // nothing but their input.
    const Result<std::vector<uint8_t>> copy =
        opened(b->build()).copyBytes(SaveOptions{picture, note, std::nullopt, {}});
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(*copy, readFileBytes(dir.file("exported.ir")));
  }
}

// Each value is one the block can hold. Hundredths are stored as whole numbers, 0.87 as 87, and
// temperatures as tenths counted from -100: -4.5 gives (-4.5 + 100) * 10 = 955, and the offset
// -1.3 gives 987.
TEST(Copy, ParametersAreWrittenSoThatTheCopyLoadsExactlyThem) {
  RadiometricFile f = opened(realisticFile().build());
  Parameters p = f.storedParameters();
  p.emissivity = 0.87f;
  p.distance = 12.0f;
  p.ambient = -4.5f;
  p.humidity = 0.31f;
  p.reflected = 41.2f;
  p.offset = -1.3f;
  const Result<std::vector<uint8_t>> copy = f.copyBytes(SaveOptions{std::nullopt, std::nullopt, p, {}});
  ASSERT_TRUE(copy.ok());
  RadiometricFile c = opened(*copy);
  EXPECT_EQ(c.storedParameters(), p);
  // The stored parameters are those in the block, parameters() those in force; right after
  // opening, both must be the new ones.
  EXPECT_EQ(c.parameters(), p);
  // The original with the same parameters set measures the same.
  ASSERT_TRUE(f.setParameters(p).empty());
  expectSameTemperatures(f, c);
  // The curve and the shutter temperature are not part of Parameters, so writing new parameters
  // must carry them over from the old block.
  EXPECT_EQ(c.curve().pointCount, f.curve().pointCount);
  EXPECT_EQ(c.shutterTemperature(), f.shutterTemperature());
}

struct Unstorable {
  // Also the suffix of the test's name, for which GoogleTest wants letters and digits, and no name
  // twice.
  const char* name;
  Parameter parameter;
  float value;
  // A part of the expected message, looked up with find, so it need not be the whole text.
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Unstorable. Without it a failure would print the struct's raw bytes.
void PrintTo(const Unstorable& c, std::ostream* os) { *os << c.name; }

class CopyRefuses : public testing::TestWithParam<Unstorable> {};

TEST_P(CopyRefuses, AValueTheBlockCannotHoldIsNeverRounded) {
  const Unstorable& c = GetParam();
  RadiometricFile f = opened(realisticFile().build());
  Parameters p = f.storedParameters();
  // One field changes and the others keep values that came from a block, so the refusal can only
  // be about this one.
  field(p, c.parameter) = c.value;
  const Result<std::vector<uint8_t>> copy = f.copyBytes(SaveOptions{std::nullopt, std::nullopt, p, {}});
  ASSERT_FALSE(copy.ok());
  EXPECT_EQ(copy.error().kind, ErrorKind::NotStorable);
  EXPECT_NE(copy.error().message.find(c.says), std::string::npos) << copy.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CopyRefuses,
    testing::Values(Unstorable{"EmissivityBetweenHundredths", Parameter::Emissivity, 0.955f,
                               "emissivity 0.955 cannot be stored in the parameter block, which holds whole hundredths"},
                    Unstorable{"DistanceNotWhole", Parameter::Distance, 2.5f, "whole metres"},
                    Unstorable{"DistanceTooFar", Parameter::Distance, 70000.0f, "whole metres from 0 to 65535"},
                    Unstorable{"AmbientBetweenTenths", Parameter::Ambient, 23.45f, "tenths of a degree"},
                    Unstorable{"ReflectedBelowTheField", Parameter::Reflected, -150.0f, "from -100 to 6453.5"},
                    Unstorable{"OffsetBetweenTenths", Parameter::Offset, 0.25f, "tenths of a degree"},
                    Unstorable{"HumidityBetweenHundredths", Parameter::Humidity, 0.505f, "whole hundredths"}),
    [](const testing::TestParamInfo<Unstorable>& info) { return std::string(info.param.name); });

TEST(SaveAs, WritesTheCopyAndRefusesWhatIsNoOrdinaryFile) {
  ScratchDir dir;
  RadiometricFile f = opened(realisticFile().build());
  const std::string target = dir.file("copy.jpg");
  // An Error converts to true when something went wrong, so ASSERT_FALSE here means that the file
  // was written.
  ASSERT_FALSE(f.saveAs(target, SaveOptions{std::nullopt, std::vector<uint8_t>{1, 2}, std::nullopt, {}}));
  Result<RadiometricFile> back = RadiometricFile::open(target);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back->userData(), (std::vector<uint8_t>{1, 2}));
  expectSameTemperatures(f, *back);

  // systemError carries the errno of the failed step, which lets a caller tell a directory in the
  // way (EISDIR) from a missing parent directory (ENOENT).
  const Error onDirectory = f.saveAs(dir.path(), SaveOptions{});
  EXPECT_EQ(onDirectory.kind, ErrorKind::CannotWrite);
  EXPECT_EQ(onDirectory.systemError, EISDIR) << onDirectory.message;
  const Error missingDirectory = f.saveAs(dir.file("no/such/dir.jpg"), SaveOptions{});
  EXPECT_EQ(missingDirectory.kind, ErrorKind::CannotWrite);
  EXPECT_EQ(missingDirectory.systemError, ENOENT);
}

// ---- new files -------------------------------------------------------------

NewRadiometricFile newFile() {
  // Every number below can be stored exactly: whole hundredths, whole metres and tenths of a
  // degree. The tests that expect a refusal spoil one thing at a time, so a value here that did
  // not fit would hide what they check.
  NewRadiometricFile file;
  // The start and end markers of a JPEG with nothing between them.
  file.jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  NewFrame frame;
  frame.parameters.emissivity = 0.9f;
  frame.parameters.distance = 3.0f;
  frame.parameters.ambient = 21.5f;
  frame.parameters.humidity = 0.45f;
  frame.parameters.reflected = 19.0f;
  frame.parameters.offset = 0.5f;
  frame.shutterTemperature = 27.3f;
  // Must match the number of points filled in below.
  frame.curve.pointCount = 4;
  const uint16_t ad[] = {10000, 20000, 30000, 40000};
  const int16_t temp[] = {-20, 30, 120, 250};
  for (int k = 0; k < 4; ++k) {
    frame.curve.pointAD[k] = ad[k];
    frame.curve.pointTemp[k] = temp[k];
  }
  frame.ad = spreadFrame();
  // shutterShift is left unset, which the test of the opened file relies on when it expects no
  // stored shift.
  file.frames.push_back(frame);
  file.userData = std::vector<uint8_t>{'h', 'i'};
  return file;
}

TEST(Writer, ANewFileOpensWithWhatWasWritten) {
  const NewRadiometricFile file = newFile();
  const Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(file);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  RadiometricFile f = opened(*bytes);
  EXPECT_EQ(f.jpeg(), file.jpeg);
  EXPECT_EQ(f.adFrame(), file.frames[0].ad);
  EXPECT_EQ(f.storedParameters(), file.frames[0].parameters);
  // An exact comparison: the loaded tenths must give the very float that the literal 27.3f is.
  EXPECT_EQ(f.shutterTemperature(), 27.3f);
  EXPECT_FALSE(f.storedShutterShift().has_value());
  EXPECT_EQ(f.userData(), file.userData);
  EXPECT_EQ(f.layout().fileType, 1);
  EXPECT_EQ(f.curve().pointCount, 4);
  EXPECT_EQ(f.curve().pointAD[3], 40000);
  EXPECT_EQ(f.curve().pointTemp[3], 250);

  // The same bytes through the builder that the tests use: the writer lays
  // the file out as a camera does.
  ParamBlockValues v;
  // The same values as in newFile, in the block's own units: 0.9 is 90 hundredths, 21.5 degrees is
  // (21.5 + 100) * 10 = 1215, the offset 0.5 is 1005 and the shutter's 27.3 is 1273. Change both
  // places together.
  v.emissivity = 90;
  v.distance = 3;
  v.envTemp = 1215;
  v.humidity = 45;
  v.reflectTemp = 1190;
  v.tempOffset = 1005;
  v.shutterTemp = 1273;
  v.curvePointCount = 4;
  v.curveAD = {{10000, 20000, 30000, 40000}};
  v.curveTemp = {{-20, 30, 120, 250}};
  RadiometricFileBuilder b = standardRadiometricFile(v, spreadFrame(), file.jpeg);
  b.setFileType(1);
  b.addBlock(2, BLOCK_USERDATA, {'h', 'i'});
  // Comparing whole files also covers bytes that no getter shows, such as the filling between
  // fields.
  EXPECT_EQ(*bytes, b.build());
}

TEST(Writer, AStoredShiftIsLoadedInPlaceOfTheComputedOne) {
  NewRadiometricFile file = newFile();
  file.frames[0].shutterShift = -321;
  const Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(file);
  ASSERT_TRUE(bytes.ok());
  const RadiometricFile f = opened(*bytes);
  // An empty optional is unequal to any number, so this checks both that a shift is there and its
  // value.
  EXPECT_EQ(f.storedShutterShift(), -321);
  EXPECT_EQ(f.shutterShift(), -321.0f);
}

TEST(Writer, RefusesWhatItCannotWriteExactly) {
  NewRadiometricFile none = newFile();
  none.frames.clear();
  EXPECT_EQ(encodeRadiometricFile(none).error().kind, ErrorKind::InvalidArgument);

  NewRadiometricFile shortFrame = newFile();
  // A frame must have exactly 19200 AD values; a short one is refused, not filled up.
  shortFrame.frames[0].ad.resize(100);
  const Result<std::vector<uint8_t>> a = encodeRadiometricFile(shortFrame);
  ASSERT_FALSE(a.ok());
  EXPECT_NE(a.error().message.find("100 AD values, not 19200"), std::string::npos) << a.error().message;

  NewRadiometricFile shutter = newFile();
  // 27.33 degrees would be 1273.3 tenths above -100, so the shutter temperature follows the same
  // rule as the parameters.
  shutter.frames[0].shutterTemperature = 27.33f;
  EXPECT_EQ(encodeRadiometricFile(shutter).error().kind, ErrorKind::NotStorable);

  // The nearest values outside the range on either side. The loop after this one takes the
  // outermost values that fit, -9999 and 55535, so a limit that moves by one fails one of the two.
  for (int32_t shift : {-10000, 55536}) {
    NewRadiometricFile shifted = newFile();
    shifted.frames[0].shutterShift = shift;
    EXPECT_EQ(encodeRadiometricFile(shifted).error().kind, ErrorKind::NotStorable) << shift;
  }
  for (int32_t shift : {-9999, 55535}) {
    NewRadiometricFile shifted = newFile();
    shifted.frames[0].shutterShift = shift;
    const Result<std::vector<uint8_t>> bytes = encodeRadiometricFile(shifted);
    ASSERT_TRUE(bytes.ok()) << shift;
    EXPECT_EQ(opened(*bytes).storedShutterShift(), shift);
  }
}

TEST(Writer, WritesThroughTheReplacer) {
  ScratchDir dir;
  const std::string path = dir.file("new.jpg");
  ASSERT_FALSE(writeRadiometricFile(path, newFile()));
  struct stat st;
  // Checks that a file stands under the final name before it is opened through the library.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  Result<RadiometricFile> f = RadiometricFile::open(path);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->userData(), (std::vector<uint8_t>{'h', 'i'}));
}

}  // namespace
}  // namespace irtemp::test
