// The picture's metadata and the tool's rough edges: EXIF shown by info and
// carried into the TIFF export (checked with tiffinfo and exiv2, readers
// of their own), the sizes info gives, the user data, parameters written by
// saveas, the units, and the numbers as they print.

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "cli_fixture.h"
#include "png_reader.h"
#include "common/false_colour.h"
#include "irtemp_cli/reporting.h"

namespace irtemp::test {
namespace {

using CliMetadata = CliTest;

// Matches anywhere, across line breaks too. A part that ends in a line break therefore also pins
// the end of its line: "Make: irtemp" followed by more text would not match.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "0x0001 GPSInfo      GPSLatitudeRef              Ascii       2  N" for
// each tag exiv2 -pv prints: "GPSInfo.GPSLatitudeRef" -> "N".
std::map<std::string, std::string> exiv2Values(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, group, name, type, count;
    // Type and count are read only to get past them. A line with fewer than five words is no tag
    // and is skipped.
    if (!(words >> number >> group >> name >> type >> count)) continue;
    std::string value;
    // The rest of the line is taken whole because values hold spaces, as in "48/1 51/1 2964/100".
    std::getline(words, value);
    // Drops the padding before the value. If there is nothing but padding, the search gives npos
    // and the erase empties the string.
    value.erase(0, value.find_first_not_of(' '));
    values[group + "." + name] = value;
  }
  return values;
}

TEST_F(CliMetadata, InfoShowsThePictureItsSizeAndItsExif) {
  const ToolRun text = runTool({"info", sampleWithExif()});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.err, "");
  for (const char* part : {", 640 x 480 pixels\n", "frame             160 x 120 pixels\n",
                           "user data         none\n", "EXIF\n  taken           2024-03-14 10:25:00\n",
                           "  camera          irtemp sample camera\n",
                           "  position        48.858233 N, 2.294500 E, 35 m\n"}) {
    EXPECT_TRUE(contains(text.out, part)) << part << "\n" << text.out;
  }
  const nlohmann::json j = parseJson(runTool({"info", sampleWithExif(), "--json"}).out);
  // Two sizes that must not be mixed up: the JPEG picture has 640 x 480 pixels, the temperature
  // frame 160 x 120.
  EXPECT_EQ(j.at("jpeg_width").get<int>(), 640);
  EXPECT_EQ(j.at("jpeg_height").get<int>(), 480);
  EXPECT_EQ(j.at("frame").at("width").get<int>(), 160);
  const nlohmann::json& exif = j.at("exif");
  // The JSON keeps the date as EXIF writes it, with colons; the text report above shows it with
  // dashes.
  EXPECT_EQ(exif.at("date_time_original").get<std::string>(), "2024:03:14 10:25:00");
  EXPECT_EQ(exif.at("make").get<std::string>(), "irtemp");
  EXPECT_EQ(exif.at("model").get<std::string>(), "sample camera");
  // Degrees, minutes and seconds become one number: 48 + 51/60 + 29.64/3600 = 48.858233, which is
  // the figure in the text report. The tolerance allows for another order of rounding.
  EXPECT_NEAR(exif.at("gps").at("latitude").get<double>(), 48 + 51 / 60.0 + 29.64 / 3600, 1e-12);
  EXPECT_NEAR(exif.at("gps").at("longitude").get<double>(), 2 + 17 / 60.0 + 40.2 / 3600, 1e-12);
  EXPECT_EQ(exif.at("gps").at("altitude").get<double>(), 35.0);

  // exiv2 reads the same from the picture.
  const ToolRun exiv2 = runProgram({"exiv2", "-q", "-pt", sampleWithExif()});
  ASSERT_EQ(exiv2.exitCode, 0) << exiv2.err;
  // The run of spaces is the column layout of exiv2 -pt, so the match depends on it.
  EXPECT_TRUE(contains(exiv2.out, "Exif.Photo.DateTimeOriginal                  Ascii      20  2024:03:14 10:25:00"))
      << exiv2.out;

  // A picture without EXIF or without a frame header says so.
  const ToolRun plain = runTool({"info", sceneWithBlocks()});
  EXPECT_TRUE(contains(plain.out, "JPEG picture      1000 bytes, size unknown (no frame header)\n")) << plain.out;
  EXPECT_TRUE(contains(plain.out, "user data         10 bytes\n")) << plain.out;
  EXPECT_TRUE(contains(plain.out, "EXIF              none\n")) << plain.out;
  const nlohmann::json none = parseJson(runTool({"info", sceneWithBlocks(), "--json"}).out);
  EXPECT_TRUE(none.at("exif").is_null());
  // An unknown size is null rather than 0, so a reader of the JSON cannot take it for a
  // measurement.
  EXPECT_TRUE(none.at("jpeg_width").is_null());
  EXPECT_EQ(none.at("user_data_length").get<int>(), 10);
}

TEST_F(CliMetadata, TiffExportCarriesTheExifAndTheParametersUsed) {
  const std::string tiff = path("exif.tiff");
  // Only the emissivity is overridden. The description must show it beside the parameters left as
  // they were, and these stay in degrees C although the temperatures are exported in F.
  ASSERT_EQ(runTool({"export", sampleWithExif(), "-o", tiff, "--emissivity", "0.9", "--unit", "F"}).exitCode, 0);
  const ToolRun info = runProgram({"tiffinfo", tiff});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // libtiff's tools print their warnings on standard error, so an empty one means that tiffinfo
  // had no complaint about the directories.
  EXPECT_EQ(info.err, "");
  for (const char* part : {"Image Width: 160 Image Length: 120", "Sample Format: IEEE floating point",
                           "ImageDescription: object temperature, degrees F; emissivity 0.9, ambient 23 degrees C, "
                           "humidity 0.5, reflected 23 degrees C, distance 2 m, offset 0 degrees C",
                           "Make: irtemp\n", "Model: sample camera\n", "DateTime: 2024:03:14 10:25:00\n",
                           "DateTimeOriginal: 2024:03:14 10:25:00\n", "Latitude: 48.000000,51.000000,29.640000\n",
                           "Longitude: 2.000000,17.000000,40.200000\n", "Altitude: 35.000000\n"}) {
    EXPECT_TRUE(contains(info.out, part)) << part << "\n" << info.out;
  }
  const ToolRun exiv2 = runProgram({"exiv2", "-pv", tiff});
  ASSERT_EQ(exiv2.exitCode, 0) << exiv2.err;
  EXPECT_EQ(exiv2.err, "");
  const std::map<std::string, std::string> tags = exiv2Values(exiv2.out);
  // The positions are compared as the fractions stored in the file: 2964/100 is the 29.64 seconds
  // that tiffinfo prints as a decimal. SampleFormat 3 is IEEE floating point.
  const std::pair<const char*, const char*> expected[] = {
      {"Image.Make", "irtemp"},
      {"Image.Model", "sample camera"},
      {"Image.Software", "irtemp " IRTEMP_VERSION_STRING},
      {"Photo.DateTimeOriginal", "2024:03:14 10:25:00"},
      {"GPSInfo.GPSLatitudeRef", "N"},
      {"GPSInfo.GPSLatitude", "48/1 51/1 2964/100"},
      {"GPSInfo.GPSLongitudeRef", "E"},
      {"GPSInfo.GPSLongitude", "2/1 17/1 4020/100"},
      {"GPSInfo.GPSAltitudeRef", "0"},
      {"GPSInfo.GPSAltitude", "35/1"},
      {"Image.SampleFormat", "3"}};
  for (const auto& [tag, value] : expected) {
    // A tag that is absent compares as "(none)", so the failure names it and the loop goes on,
    // where at() alone would throw.
    EXPECT_EQ(tags.count(tag) ? tags.at(tag) : "(none)", value) << tag;
  }
  // A picture without EXIF gives a TIFF without EXIF and GPS directories.
  const std::string bare = path("bare.tiff");
  ASSERT_EQ(runTool({"export", scene(), "-o", bare}).exitCode, 0);
  const ToolRun bareInfo = runProgram({"tiffinfo", bare});
  EXPECT_EQ(bareInfo.err, "");
  EXPECT_FALSE(contains(bareInfo.out, "EXIFIFDOffset")) << bareInfo.out;
  EXPECT_FALSE(contains(bareInfo.out, "Make:")) << bareInfo.out;
  EXPECT_TRUE(contains(bareInfo.out, "ImageDescription: object temperature, degrees C; emissivity 0.95")) << bareInfo.out;
}

// A picture whose EXIF segment holds no TIFF header: info shows the
// library's reason, and an export says the EXIF is not carried over and
// writes the file.
TEST_F(CliMetadata, AnUnreadableExifIsNamedWithTheLibrarysReason) {
  // Start of image, then an APP1 segment of length 0x000E = 14: two length bytes, six for the Exif
  // mark and its zeros, six of content. The content begins with XX where TIFF requires II or MM,
  // so the segment is well formed and only the header inside is not.
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0E, 'E', 'x', 'i', 'f', 0, 0, 'X', 'X', 0, 0, 0, 0};
  const std::vector<uint8_t> rest = minimalJpeg();
  // Leaves out the first two bytes of the minimal JPEG, its own start of image, since the picture
  // already has one.
  jpeg.insert(jpeg.end(), rest.begin() + 2, rest.end());
  // The reason is taken from the library, so the tool is held to passing it on and not to a
  // wording fixed here.
  const Result<std::optional<Exif>> read = readExif(jpeg);
  ASSERT_FALSE(read.ok());
  const std::string reason = read.error().message;
  const std::string file = path("bad-exif.jpg");
  ASSERT_TRUE(standardRadiometricFile(sceneValues(), sceneFrame(), jpeg).writeTo(file));

  const ToolRun text = runTool({"info", file});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_TRUE(contains(text.out, "\nEXIF              " + reason + "\n")) << text.out;
  const nlohmann::json j = parseJson(runTool({"info", file, "--json"}).out);
  EXPECT_TRUE(j.at("exif").is_null());
  EXPECT_EQ(j.at("exif_error").get<std::string>(), reason);

  const std::string tiff = path("bad-exif.tiff");
  const ToolRun exported = runTool({"export", file, "-o", tiff});
  // Losing the EXIF is a warning and not a failure: the exit code stays 0.
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "irtemp: warning: " + file + ": " + reason + "; it is not carried over\n");
  EXPECT_FALSE(readBytes(tiff).empty());
}

TEST_F(CliMetadata, PngCaptionNamesTheDateWhenThePictureHasOne) {
  // The caption has one line more with a capture time: the picture grows by
  // one line of text, its width stays.
  const std::string with = path("with-date.png");
  const std::string without = path("without-date.png");
  ASSERT_EQ(runTool({"export", sampleWithExif(), "-o", with, "--scale", "1"}).exitCode, 0);
  // Despite its name the copy holds the bytes of sample(), not those of sampleWithExif(): it is
  // the picture without a date.
  writeBytes(path("exif-sample-copy.jpg"), readBytes(sample()));
  ASSERT_EQ(runTool({"export", path("exif-sample-copy.jpg"), "-o", without, "--scale", "1"}).exitCode, 0);
  const DecodedPng dated = decodePng(with);
  const DecodedPng undated = decodePng(without);
  EXPECT_EQ(dated.width, undated.width);
  // At scale 1 a line of the caption takes the text height plus 3 pixels, so a change to the font
  // or the line spacing shows up here.
  EXPECT_EQ(dated.height, undated.height + common::textHeight(1) + 3);
}

TEST_F(CliMetadata, UserDataAreShownAndWrittenOut) {
  const std::string out = path("user.bin");
  const ToolRun run = runTool({"info", sceneWithBlocks(), "--user-data", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The block's content alone, with no header or length around it: the ten bytes that info counts.
  EXPECT_EQ(readBytes(out), std::vector<uint8_t>(10, 0x44));
}

TEST_F(CliMetadata, SaveasWritesTheParametersGivenIntoTheCopy) {
  const std::string copy = path("with-parameters.irt");
  // The humidity is given in per cent and stored as a fraction: 45% becomes 0.45.
  const ToolRun run = runTool({"saveas", sceneWithBlocks(), copy, "--emissivity", "0.9", "--humidity", "45%",
                               "--ambient", "12.5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the parameters given are listed, in the tool's own order: ambient comes before humidity
  // although the command line has them the other way round.
  EXPECT_EQ(run.out, "wrote " + copy + ": picture 1000 bytes (kept), user data 10 bytes (kept), emissivity 0.9, "
                     "ambient 12.5 \u00b0C, humidity 0.45\n");
  ReferenceFile ref(copy);
  const IRParaSetup p = ref.parameters();
  EXPECT_EQ(p.emissivity, 0.9f);
  EXPECT_EQ(p.humidity, 0.45f);
  EXPECT_EQ(p.envTemp, 12.5f);
  const ReferenceFile original(sceneWithBlocks());
  // Parameters that were not given keep the values of the original.
  EXPECT_EQ(p.distance, original.parameters().distance);
  EXPECT_EQ(p.reflectTemp, original.parameters().reflectTemp);
  // Measuring the copy is measuring the original with those options.
  const nlohmann::json a = parseJson(runTool({"spot", copy, "80", "60", "--json"}).out);
  const nlohmann::json b = parseJson(
      runTool({"spot", sceneWithBlocks(), "80", "60", "--json", "--emissivity", "0.9", "--humidity", "0.45",
               "--ambient", "12.5"})
          .out);
  // Compares the whole objects, so the JSON of spot must not carry anything that differs between
  // the two files, such as their names.
  EXPECT_EQ(a, b);
}

// A unit as typed on the command line, the conversion from degrees Celsius into it and the symbol
// the text report prints. The conversions capture nothing, which lets the lambdas serve as plain
// function pointers.
struct UnitCase {
  const char* unit;
  double (*convert)(double);
  const char* symbol;
};

TEST_F(CliMetadata, UnitsConvertWhatIsMeasuredAndLeaveThePlaceholders) {
  ReferenceFile ref(scene());
  const uint16_t ad = sceneAD(80, 60);
  const float celsius = ref.spotTemp(ad);
  const nlohmann::json inCelsius = parseJson(runTool({"stats", scene(), "--json"}).out);
  // The lower case f checks that the letter's case does not matter; the JSON still reports F.
  const UnitCase cases[] = {{"C", [](double c) { return c; }, "\u00b0C"},
                            {"F", [](double c) { return c * 9.0 / 5.0 + 32.0; }, "\u00b0F"},
                            {"K", [](double c) { return c + 273.15; }, "K"},
                            {"f", [](double c) { return c * 9.0 / 5.0 + 32.0; }, "\u00b0F"}};
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.unit);
    // Converted in double and rounded to float once. The comparison is of bits, so a tool that
    // converted in float could miss by the last one.
    const float expected = static_cast<float>(c.convert(celsius));
    const nlohmann::json j = parseJson(runTool({"spot", scene(), "80", "60", "--json", "--unit", c.unit}).out);
    EXPECT_EQ(bitsOf(j.at("temperature").get<float>()), bitsOf(expected));
    EXPECT_EQ(j.at("unit").get<std::string>(), std::string(1, static_cast<char>(std::toupper(c.unit[0]))));
    const ToolRun text = runTool({"spot", scene(), "80", "60", "--unit", c.unit});
    EXPECT_TRUE(contains(text.out, common::formatFloat(expected) + " " + c.symbol + "\n")) << text.out;
    // A pixel without an object temperature keeps getSpotTemp's value.
    const nlohmann::json below = parseJson(runTool({"spot", scene(), "0", "0", "--json", "--unit", c.unit}).out);
    // The value is a marker, not a temperature. Converted to F it would read -7169.8 and no longer
    // be recognised.
    EXPECT_EQ(below.at("temperature").get<float>(), -4001.0f);
    // Statistics and exports in the unit.
    const nlohmann::json s = parseJson(runTool({"stats", scene(), "--json", "--unit", c.unit}).out);
    EXPECT_EQ(bitsOf(s.at("max").at("temperature").get<float>()),
              bitsOf(static_cast<float>(c.convert(inCelsius.at("max").at("temperature").get<float>()))));
    // Exact equality of doubles: the mean is taken in Celsius and converted afterwards. Averaging
    // converted pixels could differ in the last digits.
    EXPECT_EQ(s.at("mean").get<double>(), c.convert(inCelsius.at("mean").get<double>()));
    // A deviation is a difference, so the offset of the unit drops out and only its scale counts:
    // 2 degrees C are 3.6 degrees F and 2 K.
    const double spread = c.unit[0] == 'F' || c.unit[0] == 'f' ? 9.0 / 5.0 : 1.0;
    EXPECT_EQ(s.at("stddev").get<double>(), inCelsius.at("stddev").get<double>() * spread);
    const std::string csv = path(std::string("unit-") + c.unit + ".csv");
    ASSERT_EQ(runTool({"export", scene(), "-o", csv, "--unit", c.unit}).exitCode, 0);
    const std::vector<uint8_t> bytes = readBytes(csv);
    const std::vector<std::string> rows = linesOf(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(rows.size(), static_cast<size_t>(ROWS));
    // No number for a pixel without an object temperature, in any unit.
    EXPECT_EQ(csvCells(rows[0]).at(0), "");
    EXPECT_EQ(csvCells(rows[60]).at(80), common::formatFloat(expected));
  }
}

TEST_F(CliMetadata, HumidityTakesAFractionOrPerCent) {
  const nlohmann::json fraction = parseJson(runTool({"spot", sample(), "--ad", "33131", "--json", "--humidity", "0.6"}).out);
  for (const char* perCent : {"60%", "60.0%"}) {
    // The whole reports must agree, so the percentage has to arrive at the very same number as
    // 0.6, not one close to it.
    EXPECT_EQ(parseJson(runTool({"spot", sample(), "--ad", "33131", "--json", "--humidity", perCent}).out), fraction)
        << perCent;
  }
}

TEST_F(CliMetadata, NumbersPrintInTheirShortestFormAndCountsAgree) {
  // JSON: 0.95, not the double nearest to the float.
  const ToolRun info = runTool({"info", scene(), "--json"});
  // The float nearest to 0.95 is 0.94999998807... when widened to double; printing that would show
  // digits nobody entered.
  EXPECT_TRUE(contains(info.out, "\"emissivity\": 0.95,")) << info.out;
  EXPECT_TRUE(contains(info.out, "\"humidity\": 0.6,")) << info.out;
  // One pixel is one pixel.
  const ToolRun one = runTool({"stats", scene(), "--rect", "80,60,1,1"});
  EXPECT_TRUE(contains(one.out, "area              1 x 1 at 80, 60 (1 pixel)\n")) << one.out;
  EXPECT_TRUE(contains(one.out, "measured          1 pixel\n")) << one.out;
  // Nought takes the plural, unlike the single pixel above.
  EXPECT_TRUE(contains(one.out, "left out          0 pixels (")) << one.out;
  // Mean and deviation with the precision of the extremes: the floats
  // nearest to the values of the JSON.
  const nlohmann::json j = parseJson(runTool({"stats", sample(), "--json"}).out);
  const ToolRun text = runTool({"stats", sample()});
  // The JSON holds the mean as a double while the text rounds it to float before printing, so the
  // expected text takes the same two steps. Formatting the double directly could give more digits.
  EXPECT_TRUE(contains(text.out, "mean              " + common::formatFloat(static_cast<float>(j.at("mean").get<double>())) +
                                     " \u00b0C\n"))
      << text.out;
  EXPECT_TRUE(contains(text.out, "std deviation     " +
                                     common::formatFloat(static_cast<float>(j.at("stddev").get<double>())) + " \u00b0C\n"))
      << text.out;
}

}  // namespace
}  // namespace irtemp::test
