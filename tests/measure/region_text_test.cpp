// Regions from text, as the faces take them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <irtemp/measurement.hpp>

#include "measure_fixture.h"

namespace irtemp::test {
namespace {

// Feeds short texts to parseRegion together with a RegionKind, which decides how the numbers are
// read, and checks the Region or the error that comes back. Accepted texts are taken apart with
// std::get and compared field by field. Refused texts run through one parameterized test that
// compares the whole message, so a change of wording in the parser shows up here. The last test
// hands a parsed line on to regionPixels, to pin down which of the two steps knows the frame.
TEST(RegionTextTest, ReadsEachShape) {
  irtemp::Result<irtemp::Region> rect = irtemp::parseRegion(RegionKind::Rect, "10,20,30,40");
  ASSERT_TRUE(rect) << errorText(rect);
  // std::get throws when the variant holds another alternative, so this line also checks the
  // shape. The ASSERT before it keeps a failed result from being dereferenced.
  const auto& r = std::get<irtemp::RectRegion>(*rect);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.height, 40);
  EXPECT_EQ(irtemp::regionKind(*rect), RegionKind::Rect);

  // Covers a fraction, a negative centre and an exponent. 80.5, 10 and 0.25 are exact in binary,
  // so plain EXPECT_EQ on doubles holds.
  irtemp::Result<irtemp::Region> ellipse = irtemp::parseRegion(RegionKind::Ellipse, "80.5,-6,1e1,0.25");
  ASSERT_TRUE(ellipse) << errorText(ellipse);
  const auto& e = std::get<irtemp::EllipseRegion>(*ellipse);
  EXPECT_EQ(e.cx, 80.5);
  EXPECT_EQ(e.cy, -6.0);
  EXPECT_EQ(e.rx, 10.0);
  EXPECT_EQ(e.ry, 0.25);

  irtemp::Result<irtemp::Region> polygon = irtemp::parseRegion(RegionKind::Polygon, "1,1,50.5,1,25,40,3,30");
  ASSERT_TRUE(polygon) << errorText(polygon);
  const auto& p = std::get<irtemp::PolygonRegion>(*polygon);
  ASSERT_EQ(p.vertices.size(), 4u);
  // Numbers pair up in order: the third and fourth, 50.5 and 1, make vertices[1], and the eighth,
  // 30, is the y of vertices[3].
  EXPECT_EQ(p.vertices[1].x, 50.5);
  EXPECT_EQ(p.vertices[3].y, 30.0);

  // A space or a comma between the two points must give the same line.
  for (const char* text : {"10,20 150,21", "10,20,150,21"}) {
    irtemp::Result<irtemp::Region> line = irtemp::parseRegion(RegionKind::Line, text);
    ASSERT_TRUE(line) << errorText(line);
    const auto& l = std::get<irtemp::LineRegion>(*line);
    EXPECT_EQ(l.x1, 10);
    EXPECT_EQ(l.y1, 20);
    EXPECT_EQ(l.x2, 150);
    EXPECT_EQ(l.y2, 21);
  }
}

TEST(RegionTextTest, KindsHaveTheNamesOfTheFaces) {
  EXPECT_STREQ(irtemp::regionKindName(RegionKind::Rect), "rect");
  EXPECT_STREQ(irtemp::regionKindName(RegionKind::Ellipse), "ellipse");
  EXPECT_STREQ(irtemp::regionKindName(RegionKind::Polygon), "polygon");
  EXPECT_STREQ(irtemp::regionKindName(RegionKind::Line), "line");
  // The kind follows from the alternative held, not from its contents: a polygon without vertices
  // is still a Polygon.
  EXPECT_EQ(irtemp::regionKind(irtemp::LineRegion{}), RegionKind::Line);
  EXPECT_EQ(irtemp::regionKind(irtemp::PolygonRegion{}), RegionKind::Polygon);
}

struct BadText {
  RegionKind kind;
  const char* text;
  std::string message;  // the whole message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadText. Failures then show the kind and text instead of raw bytes.
void PrintTo(const BadText& c, std::ostream* out) { *out << irtemp::regionKindName(c.kind) << " '" << c.text << "'"; }

class RegionTextRefusalTest : public testing::TestWithParam<BadText> {};

TEST_P(RegionTextRefusalTest, SaysWhatIsWrongAndWhatIsAccepted) {
  const BadText& c = GetParam();
  irtemp::Result<irtemp::Region> r = irtemp::parseRegion(c.kind, c.text);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, irtemp::ErrorKind::InvalidArgument);
  EXPECT_EQ(r.error().message, c.message);
}

// These endings follow errors in the form of the text: a wrong count, a missing number or one that
// can't be read. Numbers that read well but break a rule of the shape, such as a width of 0, get a
// message without them.
const char RECT_FORM[] = "; expected X,Y,W,H: four whole numbers, W and H at least 1";
const char ELLIPSE_FORM[] = "; expected CX,CY,RX,RY: four real numbers, the radii greater than 0";
const char POLYGON_FORM[] = "; expected X1,Y1,X2,Y2,X3,Y3[,...]: at least three vertices of two real numbers each";
const char LINE_FORM[] = "; expected X1,Y1 X2,Y2 (or X1,Y1,X2,Y2): two points of two whole numbers each";

// The first operand must become a std::string, since two char pointers can't be added.
std::string with(const char* head, const char* form) { return std::string(head) + form; }

// The order of the checks shows in the messages. An empty text counts as one number, so the count
// is reported; "10,20,,40" has its four places and gets as far as the missing third. Blanks aren't
// trimmed: with two spaces between line points the second stays in ' 150'. 1e999 is refused as not
// finite, while 1e-999 passes as a number and fails only the radius rule. Without a name generator
// the cases are numbered by position, so inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionTextRefusalTest,
    testing::Values(
        BadText{RegionKind::Rect, "10,20,30", with("rect '10,20,30': 3 numbers", RECT_FORM)},
        BadText{RegionKind::Rect, "", with("rect '': 1 number", RECT_FORM)},
        BadText{RegionKind::Rect, "10,20,,40", with("rect '10,20,,40': number 3 is missing", RECT_FORM)},
        BadText{RegionKind::Rect, "10,20,3.5,40", with("rect '10,20,3.5,40': '3.5' is not a whole number", RECT_FORM)},
        BadText{RegionKind::Rect, "10,x,30,40", with("rect '10,x,30,40': 'x' is not a whole number", RECT_FORM)},
        BadText{RegionKind::Rect, "10, 20,30,40", with("rect '10, 20,30,40': ' 20' is not a whole number", RECT_FORM)},
        BadText{RegionKind::Rect, "99999999999,0,1,1",
                with("rect '99999999999,0,1,1': '99999999999' is out of range", RECT_FORM)},
        BadText{RegionKind::Rect, "10,20,0,40", "rect '10,20,0,40': width and height must be at least 1"},
        BadText{RegionKind::Ellipse, "80,60,5,abc", with("ellipse '80,60,5,abc': 'abc' is not a number", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "80,60,5,5,5", with("ellipse '80,60,5,5,5': 5 numbers", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "80,inf,5,5",
                with("ellipse '80,inf,5,5': 'inf' is not a finite number", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "nan,60,5,5",
                with("ellipse 'nan,60,5,5': 'nan' is not a finite number", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "80,60,1e999,5",
                with("ellipse '80,60,1e999,5': '1e999' is not a finite number", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "80,60,+5,5", with("ellipse '80,60,+5,5': '+5' is not a number", ELLIPSE_FORM)},
        BadText{RegionKind::Ellipse, "80,60,0,5", "ellipse '80,60,0,5': the radii RX and RY must be greater than 0"},
        BadText{RegionKind::Ellipse, "80,60,1e-999,5",
                "ellipse '80,60,1e-999,5': the radii RX and RY must be greater than 0"},
        BadText{RegionKind::Ellipse, "80,60,-3,5", "ellipse '80,60,-3,5': the radii RX and RY must be greater than 0"},
        BadText{RegionKind::Polygon, "1,1,5,5", with("polygon '1,1,5,5': 2 vertices", POLYGON_FORM)},
        BadText{RegionKind::Polygon, "1,1,5,5,9",
                with("polygon '1,1,5,5,9': 5 numbers, which is not a whole number of vertices", POLYGON_FORM)},
        BadText{RegionKind::Polygon, "1,1,5,5,9,1e5",
                "polygon '1,1,5,5,9,1e5': vertex 3: y is 100000; polygon coordinates are finite numbers from -1000 "
                "to 1000"},
        BadText{RegionKind::Line, "10,20 150", with("line '10,20 150': each point is X,Y", LINE_FORM)},
        BadText{RegionKind::Line, "10,20,150,2.5",
                with("line '10,20,150,2.5': '2.5' is not a whole number", LINE_FORM)},
        BadText{RegionKind::Line, "10,20  150,21",
                with("line '10,20  150,21': ' 150' is not a whole number", LINE_FORM)}));

TEST(RegionTextTest, LeavesTheFrameToRegionPixels) {
  // A line point outside the frame is a matter of the frame it is used on.
  irtemp::Result<irtemp::Region> line = irtemp::parseRegion(RegionKind::Line, "10,20 500,20");
  ASSERT_TRUE(line) << errorText(line);
  // No size is given, so the 160 x 120 frame applies: (10, 20) lies inside it, and x = 500 exceeds
  // 159, so the message names the second point.
  EXPECT_EQ(errorText(irtemp::regionPixels(*line)),
            "line point (500, 20) lies outside the frame (x 0 to 159, y 0 to 119); both points of a line lie "
            "inside it");
}

}  // namespace
}  // namespace irtemp::test
