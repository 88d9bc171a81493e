// Measurement sets (PICTURE.irtemp.json) as the tool and the viewer read
// and write them: a fault is named by its line and field, and a set written
// reads back the same.

#include <gtest/gtest.h>

#include "common/measurement_set.h"

namespace irtemp::common {
namespace {

// One row of the fault table. The text goes through parseMeasurementSet and the whole error text
// is compared, so rewording a message in the parser means changing its row here. The name becomes
// the test's suffix, which GoogleTest wants unique and made of letters, digits and underscores.
struct Fault {
  const char* name;
  const char* text;
  const char* error;  // SetError::text()
};

class MeasurementSetFault : public ::testing::TestWithParam<Fault> {};

TEST_P(MeasurementSetFault, IsNamedByLineAndField) {
  const SetReading r = parseMeasurementSet(GetParam().text);
  // Stops here without an error, because the last line dereferences it.
  ASSERT_TRUE(r.error.has_value());
  // A faulty text gives no set at all, not the regions read before the fault.
  EXPECT_FALSE(r.set.has_value());
  EXPECT_EQ(r.error->text(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurementSetFault,
    ::testing::Values(
        Fault{"NotAnObject", "[1, 2]", "line 1: a measurement set is an object with \"regions\" and \"comment\""},
        Fault{"UnknownTopField", "{\n\"regions\": [],\n\"colour\": 1}",
              "line 3, colour: is not a field of a set (regions, comment)"},
        Fault{"RegionsNotAList", "{\"regions\": {}}", "line 1, regions: must be a list of regions"},
        Fault{"UnknownShape", "{\"regions\": [\n {\"shape\": \"rect\", \"coordinates\": \"1,1,2,2\"},\n"
                              " {\"shape\": \"circle\", \"coordinates\": \"1,2,3\"}]}",
              "line 3, regions[1].shape: \"circle\" is no shape: give rect, ellipse, polygon, line or spot"},
        Fault{"MissingCoordinates", "{\"regions\": [\n {\"shape\": \"rect\"}]}",
              "line 2, regions[0].coordinates: is missing"},
        Fault{"CoordinatesNotText", "{\"regions\": [{\"shape\": \"rect\",\n \"coordinates\": [1, 2, 3, 4]}]}",
              "line 2, regions[0].coordinates: must be a text"},
        Fault{"SpotOutsideTheFrame", "{\"regions\": [{\"shape\": \"spot\", \"coordinates\": \"160,0\"}]}",
              "line 1, regions[0].coordinates: the pixel 160,0 lies outside the frame of 160 x 120 pixels (x 0 to "
              "159, y 0 to 119)"},
        Fault{"SpotNotTwoNumbers", "{\"regions\": [{\"shape\": \"spot\", \"coordinates\": \"1.5,2\"}]}",
              "line 1, regions[0].coordinates: a spot takes \"X,Y\", two whole numbers"},
        Fault{"UnknownRegionField", "{\"regions\": [{\"shape\": \"spot\", \"coordinates\": \"1,2\",\n \"size\": 3}]}",
              "line 2, regions[0].size: is not a field of a region (shape, coordinates, label)"},
        Fault{"CommentNotText", "{\"comment\": 5}", "line 1, comment: must be a text"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

TEST(MeasurementSet, ABrokenJsonTextIsNamedByItsLine) {
  const SetReading r = parseMeasurementSet("{\"regions\": [\n  {\"shape\": \"rect\",,}]}");
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->line, 2);
  // Only the start is compared; the wording after it is left open.
  EXPECT_EQ(r.error->text().rfind("line 2: not JSON: ", 0), 0u) << r.error->text();
}

TEST(MeasurementSet, RegionCoordinatesAreCheckedByTheLibrary) {
  // Sound JSON with the right fields and types, so only the check of the numbers can refuse it:
  // the third one is zero.
  const SetReading r = parseMeasurementSet("{\"regions\": [{\"shape\": \"ellipse\", \"coordinates\": \"1,2,0,3\"}]}");
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(r.error->field, "regions[0].coordinates");
  EXPECT_NE(r.error->message.find("ellipse"), std::string::npos) << r.error->message;
}

TEST(MeasurementSet, ASetWrittenReadsBackTheSame) {
  // In a raw string the backslashes reach the JSON parser, which turns them into a quote and a
  // line break. The set therefore holds the real characters, and writing it has to escape them
  // again.
  const char* text = R"({"regions": [{"shape": "rect", "coordinates": "10,10,30,20", "label": "R1"},
    {"shape": "ellipse", "coordinates": "80.5,60,12,8.25"}, {"shape": "polygon", "coordinates": "1,1,50,1,25,40"},
    {"shape": "line", "coordinates": "10,20 150,20", "label": "wall \"north\""},
    {"shape": "spot", "coordinates": "100,50", "label": "S1"}], "comment": "two\nlines"})";
  const SetReading first = parseMeasurementSet(text);
  ASSERT_TRUE(first.set.has_value()) << first.error->text();
  const std::string written = measurementSetJson(*first.set);
  const SetReading again = parseMeasurementSet(written);
  ASSERT_TRUE(again.set.has_value()) << written;
  // Keeps the indices below within range.
  ASSERT_EQ(again.set->regions.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(again.set->regions[i].shape, first.set->regions[i].shape);
    EXPECT_EQ(again.set->regions[i].coordinates, first.set->regions[i].coordinates);
    EXPECT_EQ(again.set->regions[i].label, first.set->regions[i].label);
  }
  EXPECT_EQ(again.set->comment, "two\nlines");
  // Writing what was read back gives the same text, so saving an unchanged set repeatedly does not
  // alter it.
  EXPECT_EQ(written, measurementSetJson(*again.set));
  EXPECT_EQ(entryLabel(*again.set, 0), "R1");
  // Without a label, the shape's initial and the place in the whole list serve: the ellipse at
  // index 1 is E2 although it is the first ellipse.
  EXPECT_EQ(entryLabel(*again.set, 1), "E2");
  EXPECT_EQ(entryLabel(*again.set, 2), "P3");
  EXPECT_EQ(again.set->regions[4].x, 100);
  EXPECT_EQ(again.set->regions[4].y, 50);
}

TEST(MeasurementSet, LiesBesideItsPicture) {
  EXPECT_EQ(measurementSetPath("site/IMG_0001.JPG"), "site/IMG_0001.irtemp.json");
  // The dot belongs to the directory, so nothing is cut from the name.
  EXPECT_EQ(measurementSetPath("a.b/picture"), "a.b/picture.irtemp.json");
  // A leading dot starts a name, not an extension; cutting there would leave nothing of it.
  EXPECT_EQ(measurementSetPath(".hidden"), ".hidden.irtemp.json");
}

}  // namespace
}  // namespace irtemp::common
