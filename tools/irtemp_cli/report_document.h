#pragma once

// A report of many pictures, as the report command composes it: every text
// and number written out once, then drawn as a PDF (by the report module)
// or as one self-contained HTML file. Both show the same texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irtemp_cli/false_colour.h"

namespace irtemp::cli {

// A table of texts; a flagged row stands out (hotter than --above).
struct ReportTable {
  std::string title;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> flags;
};

struct ReportNote {
  std::string title;
  std::string text;
};

struct ReportPicture {
  std::string heading;  // the file
  RgbImage thermal{1, 1, Rgb{0, 0, 0}};  // the marked false-colour picture
  std::vector<uint8_t> camera;           // the camera's JPEG ("" when the file holds none)
  std::vector<ReportTable> tables;       // measurements, parameters, picture
  std::vector<ReportNote> notes;         // user data, comment
};

struct ReportDocument {
  bool letter = false;  // paper: US letter, else A4
  std::string title;
  std::string site;
  std::string inspector;
  std::string date;
  std::string footer;            // the library version
  std::vector<uint8_t> logoPng;  // "" for none
  ReportTable summary;           // a row per picture
  std::vector<ReportPicture> pictures;
};

// The PDF through the report module. Throws CliError (file error) when the
// module cannot be loaded or cannot draw the report.
std::vector<uint8_t> reportPdf(const ReportDocument& document);

// The HTML: one file with the pictures inline and print styles that lay
// out a page per picture as the PDF does.
std::vector<uint8_t> reportHtml(const ReportDocument& document);

}  // namespace irtemp::cli
