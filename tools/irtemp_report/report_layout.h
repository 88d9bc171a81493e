#pragma once

// Where the parts of a report's page lie, in PDF points (1/72 inch), for
// the module that draws the PDF and for the tests that read it back.
//
// The document the tool hands the module (UTF-8 JSON):
//   {"paper": "a4" | "letter",
//    "title", "site", "inspector", "date", "footer": texts ("" for none),
//    "logo": image index or -1,
//    "summaryColumns": [texts], "summary": [[texts of a row], ...],
//    "summaryFlags": [true when the row is flagged, ...],
//    "pictures": [{"heading": text, "thermal": image index, "camera": image index or -1,
//                  "tables": [{"title": text, "columns": [texts], "rows": [[texts]],
//                              "flags": [bools]}],
//                  "notes": [{"title": text, "text": text}]}]}
// Every number is a text already: the tool decides the rounding.

namespace irtemp::report {

struct PaperSize {
  double width;
  double height;
};
constexpr PaperSize A4 = {595.276, 841.890};
constexpr PaperSize LETTER = {612.0, 792.0};

constexpr double MARGIN = 42.0;
// Below the top margin: the picture's file name, wrapped and made smaller
// until it fits this height.
constexpr double HEADING_HEIGHT = 44.0;
constexpr double HEADING_FONT = 13.0;
constexpr double HEADING_MIN_FONT = 5.0;
// The pictures' row below the heading: the marked thermal picture at the
// left, in a box of THERMAL_SHARE of the text width, the camera's picture
// in the rest, GAP apart; both at most PICTURE_HEIGHT high, each scaled to
// fit its box with its proportions kept, at the box's top left.
constexpr double THERMAL_SHARE = 0.62;
constexpr double GAP = 12.0;
constexpr double PICTURE_HEIGHT = 330.0;
// Page numbers and the footer's text in the bottom margin.
constexpr double FOOTER_FONT = 7.5;
constexpr double BODY_FONT = 8.5;
constexpr double TABLE_FONT = 8.0;

struct Box {
  double x;
  double y;
  double width;
  double height;
};

inline Box thermalBox(PaperSize paper) {
  const double textWidth = paper.width - 2 * MARGIN;
  return {MARGIN, MARGIN + HEADING_HEIGHT, (textWidth - GAP) * THERMAL_SHARE, PICTURE_HEIGHT};
}

inline Box cameraBox(PaperSize paper) {
  const Box thermal = thermalBox(paper);
  const double textWidth = paper.width - 2 * MARGIN;
  return {thermal.x + thermal.width + GAP, thermal.y, textWidth - thermal.width - GAP, PICTURE_HEIGHT};
}

// The scale at which a picture of width x height pixels fills box: one
// pixel is scale x scale points.
inline double fitScale(const Box& box, int width, int height) {
  const double sx = box.width / width;
  const double sy = box.height / height;
  return sx < sy ? sx : sy;
}

}  // namespace irtemp::report
