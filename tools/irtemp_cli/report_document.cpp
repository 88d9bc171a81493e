/*
 * Turns a finished ReportDocument into the bytes of a PDF or of an HTML page. For PDF the document
 * is rewritten as JSON plus a list of images that the JSON names by index, and a module loaded on
 * first use draws it. HTML is put together here as one string with its pictures embedded, and does
 * not need the module. Both writers take the document as read-only and return the bytes for the
 * caller to write.
 */
#include "irtemp_cli/report_document.h"

#include <nlohmann/json.hpp>

#include <mutex>

#include "common/base64.h"
#include "irtemp_cli/command_line.h"
#include "irtemp_cli/media.h"
#include "irtemp_cli/module_loader.h"
#include "irtemp_report/report_module.h"

namespace irtemp::cli {

namespace {

using nlohmann::json;

json tableJson(const ReportTable& t) {
  json flags = json::array();
  for (bool f : t.flags) flags.push_back(f);
  return {{"title", t.title}, {"columns", t.columns}, {"rows", t.rows}, {"flags", flags}};
}

// The document in the module's words, and the pictures it names by index.
struct ModuleDocument {
  json doc;
  // The entries point into the ReportDocument and own nothing, so that document must stay alive
  // and unchanged while they are used.
  std::vector<IrtempReportImage> images;
};

// Each index is the length of images just before the push, so number and push must stay together.
// With a logo it gets 0, the first picture's thermal picture 1 and its camera picture 2; without
// one the thermal picture starts at 0. An index of -1 means that there is no such image.
ModuleDocument moduleDocument(const ReportDocument& d) {
  ModuleDocument m;
  m.doc = {{"paper", d.letter ? "letter" : "a4"}, {"title", d.title},         {"site", d.site},
           {"inspector", d.inspector},            {"date", d.date},           {"footer", d.footer},
           {"summaryColumns", d.summary.columns}, {"summary", d.summary.rows}, {"logo", -1}};
  json flags = json::array();
  for (bool f : d.summary.flags) flags.push_back(f);
  m.doc["summaryFlags"] = flags;
  if (!d.logoPng.empty()) {
    m.doc["logo"] = static_cast<int>(m.images.size());
    m.images.push_back({nullptr, 0, 0, nullptr, d.logoPng.data(), d.logoPng.size()});
  }
  json pages = json::array();
  for (const ReportPicture& p : d.pictures) {
    json page = {{"heading", p.heading}, {"thermal", static_cast<int>(m.images.size())}, {"camera", -1}};
    // Each image fills one of three pointers: raw pixels with width and height here, JPEG bytes
    // for the camera's picture, PNG bytes for the logo. Encoded images give their byte count
    // instead of the dimensions.
    m.images.push_back({p.thermal.data(), p.thermal.width(), p.thermal.height(), nullptr, nullptr, 0});
    if (!p.camera.empty()) {
      page["camera"] = static_cast<int>(m.images.size());
      m.images.push_back({nullptr, 0, 0, p.camera.data(), nullptr, p.camera.size()});
    }
    json tables = json::array();
    for (const ReportTable& t : p.tables) tables.push_back(tableJson(t));
    json notes = json::array();
    for (const ReportNote& n : p.notes) notes.push_back({{"title", n.title}, {"text", n.text}});
    page["tables"] = tables;
    page["notes"] = notes;
    pages.push_back(std::move(page));
  }
  m.doc["pictures"] = pages;
  return m;
}

// Loads the module once for the whole process. A failure is kept as well: later calls report the
// same error without another attempt.
const IrtempReport& reportModule() {
  static std::once_flag once;
  static const IrtempReport* table = nullptr;
  static std::string error;
  std::call_once(once, [] {
    const LoadedModule loaded = loadModule("report", IRTEMP_REPORT_FILE_NAME, IRTEMP_REPORT_INSTALLED_DIR,
                                           IRTEMP_REPORT_ENTRY);
    if (loaded.entry == nullptr) {
      error = loaded.error;
      return;
    }
    const IrtempReport* t = reinterpret_cast<IrtempReportEntry>(loaded.entry)();
    // The version is compared before the table is kept, because calling through a table of another
    // layout would be undefined.
    if (t == nullptr || t->version != IRTEMP_REPORT_VERSION) {
      error = "the report module " + loaded.path + " is not the one of this irtemp";
      return;
    }
    table = t;
  });
  if (table == nullptr) failFile(error);
  return *table;
}

// Goes byte by byte, so UTF-8 passes unchanged: "a<b & c" becomes "a&lt;b &amp; c". An apostrophe
// is left as it is, so an attribute value made with this must stand in double quotes.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string htmlTable(const ReportTable& t) {
  std::string out = t.title.empty() ? "" : "<h3>" + escaped(t.title) + "</h3>\n";
  out += "<table><thead><tr>";
  for (const std::string& c : t.columns) out += "<th>" + escaped(c) + "</th>";
  out += "</tr></thead><tbody>\n";
  for (size_t r = 0; r < t.rows.size(); ++r) {
    // Flags may be shorter than the rows, as in the parameter table, which has none; a row without
    // a flag is plain.
    out += r < t.flags.size() && t.flags[r] ? "<tr class=\"flag\">" : "<tr>";
    for (const std::string& cell : t.rows[r]) out += "<td>" + escaped(cell) + "</td>";
    out += "</tr>\n";
  }
  return out + "</tbody></table>\n";
}

// Percent signs elsewhere are plain CSS; only the %PAPER% mark is replaced, by reportHtml.
const char* const HTML_STYLE = R"(<style>
@page { size: %PAPER%; margin: 15mm; }
body { font-family: "DejaVu Sans", sans-serif; font-size: 9pt; color: #1a1a1a; margin: 0; }
.page { break-after: page; page-break-after: always; padding: 8mm 0; }
h1 { font-size: 20pt; margin: 0 0 6pt; } h2 { font-size: 13pt; overflow-wrap: anywhere; margin: 0 0 6pt; }
h3 { font-size: 9.5pt; margin: 10pt 0 3pt; }
.pictures { display: flex; gap: 12pt; align-items: flex-start; }
.thermal { width: 62%; image-rendering: pixelated; } .camera { width: 36%; }
table { border-collapse: collapse; width: 100%; table-layout: auto; }
th { background: #e6e6e6; text-align: left; } th, td { padding: 2pt 3pt; border-bottom: 0.5pt solid #b3b3b3;
  overflow-wrap: anywhere; vertical-align: top; }
tr.flag td { background: #ffdbcc; color: #a61a00; }
.note { white-space: pre-wrap; overflow-wrap: anywhere; }
.logo { float: right; max-width: 140pt; max-height: 60pt; }
footer { color: #595959; font-size: 7.5pt; margin-top: 8pt; }
</style>
)";

// The pictures go in as base64 data, so the report remains a single file that can be passed on
// without others beside it.
std::string htmlPicture(const ReportPicture& p, const std::vector<uint8_t>& png, const std::string& footer) {
  std::string out = "<section class=\"page\">\n<h2>" + escaped(p.heading) + "</h2>\n<div class=\"pictures\">";
  out += "<img class=\"thermal\" alt=\"thermal picture\" src=\"data:image/png;base64," + common::base64(png) + "\">";
  if (!p.camera.empty()) {
    out += "<img class=\"camera\" alt=\"camera picture\" src=\"data:image/jpeg;base64," + common::base64(p.camera) + "\">";
  }
  out += "</div>\n";
  for (const ReportTable& t : p.tables) out += htmlTable(t);
  for (const ReportNote& n : p.notes) {
    out += "<h3>" + escaped(n.title) + "</h3>\n<div class=\"note\">" + escaped(n.text) + "</div>\n";
  }
  return out + "<footer>" + escaped(footer) + "</footer>\n</section>\n";
}

}  // namespace

std::vector<uint8_t> reportPdf(const ReportDocument& document) {
  const IrtempReport& module = reportModule();
  const ModuleDocument m = moduleDocument(document);
  // Paths and comments may hold bytes that are not valid UTF-8; the replace handler puts a
  // replacement character there, where the default would throw.
  const std::string text = m.doc.dump(-1, ' ', false, json::error_handler_t::replace);
  IrtempReportBytes pdf = {nullptr, 0};
  char error[512] = "";
  if (module.drawPdf(text.c_str(), m.images.data(), m.images.size(), &pdf, error, sizeof error) != 0) {
    failFile(std::string("cannot draw the report: ") + error);
  }
  // The module allocated these bytes, so they are copied first and then given back to the module
  // to free, not freed here.
  std::vector<uint8_t> bytes(pdf.data, pdf.data + pdf.size);
  module.freeBytes(&pdf);
  return bytes;
}

std::vector<uint8_t> reportHtml(const ReportDocument& d) {
  std::string style = HTML_STYLE;
  // 7 is the length of %PAPER%. The mark must remain in HTML_STYLE: if it were not found, replace
  // would throw for a position past the end.
  style.replace(style.find("%PAPER%"), 7, d.letter ? "letter" : "A4");
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    escaped(d.title) + "</title>\n" + style + "</head>\n<body>\n<section class=\"page\">\n";
  if (!d.logoPng.empty()) {
    out += "<img class=\"logo\" alt=\"logo\" src=\"data:image/png;base64," + common::base64(d.logoPng) + "\">\n";
  }
  out += "<h1>" + escaped(d.title) + "</h1>\n";
  for (const auto& [label, value] :
       {std::pair<const char*, const std::string*>{"site", &d.site}, {"inspector", &d.inspector}, {"date", &d.date}}) {
    // Details that were not given leave no empty line on the first page.
    if (!value->empty()) out += "<p>" + std::string(label) + ": " + escaped(*value) + "</p>\n";
  }
  // Copied because the document is const and the HTML table needs a heading of its own.
  ReportTable summary = d.summary;
  summary.title = "Pictures";
  out += htmlTable(summary) + "<footer>" + escaped(d.footer) + "</footer>\n</section>\n";
  // The thermal picture is held as pixels and has to be encoded as PNG for the browser; the
  // camera's JPEG is embedded as it came.
  for (const ReportPicture& p : d.pictures) out += htmlPicture(p, encodePng(p.thermal, "the report"), d.footer);
  out += "</body>\n</html>\n";
  return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace irtemp::cli
