// The report module: draws the PDF of a report that the tool composed
// (report_layout.h describes the document) with cairo and pango: vector
// text in embedded fonts, the marked thermal picture as the pixels the tool
// rendered, the camera's picture as its own JPEG.

#include "irtemp_report/report_module.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "irtemp_report/report_layout.h"

namespace irtemp::report {
namespace {

using nlohmann::json;

// Raised for a document the module cannot draw; becomes the error text.
struct DrawError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr const char* FONT_FAMILY = "DejaVu Sans";

// Components run from 0 to 1, as cairo takes them.
struct Colour {
  double r, g, b;
};
constexpr Colour TEXT = {0.1, 0.1, 0.1};
constexpr Colour MUTED = {0.35, 0.35, 0.35};
constexpr Colour RULE = {0.7, 0.7, 0.7};
constexpr Colour HEADER_FILL = {0.9, 0.9, 0.9};
constexpr Colour FLAG_FILL = {1.0, 0.86, 0.8};
constexpr Colour FLAG_TEXT = {0.65, 0.1, 0.0};

// A cairo surface of a picture, owning the pixels (and the JPEG bytes it
// embeds) for as long as the surface lives.
struct Picture {
  // Null for a picture that could not be decoded. Test this and not the sizes, which decodeJpeg
  // may have set before it failed.
  cairo_surface_t* surface = nullptr;
  int width = 0;
  int height = 0;
  Picture() = default;
  // A copy would destroy the same surface twice.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// Packs each pixel into the 32-bit word of CAIRO_FORMAT_RGB24, red in bits 16 to 23: (255, 128, 0)
// becomes 0xFF8000. Input rows are packed at 3 bytes a pixel; output rows are stride bytes apart.
cairo_surface_t* surfaceOfRgb(const unsigned char* rgb, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw DrawError("out of memory for a picture");
  // cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work from stale content.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    const unsigned char* in = rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x, in += 3) {
      row[x] = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | uint32_t{in[2]};
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

struct JpegFailure {
  // Must stay the first member: onJpegError gets a pointer to the manager and casts it back to the
  // whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not allow error_exit to return, and its own version ends the process. This one
// saves the message and jumps back into decodeJpeg.
void onJpegError(j_common_ptr info) {
  JpegFailure* failure = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, failure->message);
  std::longjmp(failure->jump, 1);
}

// Decodes a JPEG into RGB rows; false with a message when it cannot.
bool decodeJpeg(const unsigned char* data, size_t size, std::vector<unsigned char>& rgb, int& width, int& height,
                std::string& message) {
  jpeg_decompress_struct info;
  JpegFailure failure;
  // jpeg_std_error fills in the whole manager, so error_exit can be replaced only after it.
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = onJpegError;
  failure.message[0] = '\0';
  // An error in the libjpeg calls below comes back here with a non-zero value. The jump runs no
  // destructors, which is why the pixels are in the caller's vector and not in a local one.
  if (setjmp(failure.jump) != 0) {
    jpeg_destroy_decompress(&info);
    message = failure.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Has to lie between reading the header, which sets a default, and starting the decompression.
  // Grey JPEGs come out with three channels too; a conversion that libjpeg does not offer is an
  // error like any other.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // Sized once before the loop, so the row pointers into it stay valid.
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

struct PngSource {
  const unsigned char* data;
  size_t size;
  // Bytes already handed out; never more than size.
  size_t at;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
  PngSource* source = static_cast<PngSource*>(closure);
  // cairo needs exactly length bytes, so a short rest is an error. The subtraction cannot wrap
  // because at never passes size.
  if (source->size - source->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Takes the first form present: PNG, then JPEG, then raw RGB. A bad PNG or missing pixels throw
// and end the report, whereas a bad JPEG leaves the surface null and the report goes on.
void loadPicture(const IrtempReportImage& image, Picture& picture) {
  if (image.png != nullptr) {
    PngSource source = {image.png, image.size, 0};
    picture.surface = cairo_image_surface_create_from_png_stream(readPng, &source);
    // cairo returns an error surface rather than null. The Picture already owns it, so the throw
    // does not leak it.
    if (cairo_surface_status(picture.surface) != CAIRO_STATUS_SUCCESS) {
      throw DrawError("the logo is not a PNG picture that cairo can read");
    }
    picture.width = cairo_image_surface_get_width(picture.surface);
    picture.height = cairo_image_surface_get_height(picture.surface);
    return;
  }
  if (image.jpeg != nullptr) {
    std::vector<unsigned char> rgb;
    std::string message;
    // A picture that cannot be decoded is left out; the rest of its page
    // stands.
    if (!decodeJpeg(image.jpeg, image.size, rgb, picture.width, picture.height, message)) return;
    picture.surface = surfaceOfRgb(rgb.data(), picture.width, picture.height);
    // The PDF holds the JPEG itself rather than the decoded pixels.
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(image.size));
    // cairo takes over the copy and frees it with the surface, so the caller's bytes need not last
    // that long. Without memory for the copy the decoded pixels are still there to draw.
    if (copy != nullptr) {
      std::memcpy(copy, image.jpeg, image.size);
      cairo_surface_set_mime_data(picture.surface, CAIRO_MIME_TYPE_JPEG, copy, image.size, std::free, copy);
    }
    return;
  }
  if (image.rgb == nullptr || image.width <= 0 || image.height <= 0) throw DrawError("a picture without pixels");
  picture.width = image.width;
  picture.height = image.height;
  picture.surface = surfaceOfRgb(image.rgb, image.width, image.height);
}

// A missing key and a value of another type both give "", which callers treat as no text.
std::string text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// -1, also for a missing or non-integer value, means no picture.
int index(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int>() : -1;
}

// One page after another of one PDF, with text set by pango. With
// measureOnly nothing is drawn: the same layout runs to count the pages,
// so that each page can say "page N of M".
class Writer {
 public:
  Writer(cairo_t* cr, PaperSize paper, bool measureOnly, int totalPages, std::string footer)
      : m_cr(cr), m_paper(paper), m_measureOnly(measureOnly), m_total(totalPages), m_footer(std::move(footer)) {}

  // Pages started so far; the total once the document is drawn.
  int pages() const { return m_page; }
  double textWidth() const { return m_paper.width - 2 * MARGIN; }
  double bottom() const { return m_paper.height - MARGIN; }
  PaperSize paper() const { return m_paper; }
  cairo_t* cr() const { return m_cr; }
  bool measureOnly() const { return m_measureOnly; }

  // Ends the page before it, so callers only start pages; the last one is left to finishPage in
  // drawDocument.
  void startPage() {
    if (m_page > 0) finishPage();
    ++m_page;
    m_open = true;
  }
  void finishPage() {
    // Makes a second call harmless: no second footer and no empty page.
    if (!m_open) return;
    drawFooter();
    if (!m_measureOnly) cairo_show_page(m_cr);
    m_open = false;
  }

  // Text in a column of the given width from (x, y), wrapped at words (and
  // inside words too long for a line); returns its height.
  double paragraph(double x, double y, double width, const std::string& utf8, double size, bool bold = false,
                   Colour colour = TEXT) {
    // The layout is built when measuring too, and the height returned is the same, so both passes
    // break pages at the same places.
    PangoLayout* layout = makeLayout(utf8, size, bold, width);
    int w = 0;
    int h = 0;
    pango_layout_get_size(layout, &w, &h);
    if (!m_measureOnly) {
      cairo_set_source_rgb(m_cr, colour.r, colour.g, colour.b);
      cairo_move_to(m_cr, x, y);
      pango_cairo_show_layout(m_cr, layout);
    }
    g_object_unref(layout);
    // Pango counts in units of 1/1024 point here: 10240 is 10 points.
    return static_cast<double>(h) / PANGO_SCALE;
  }

  // The height that paragraph would return for the same arguments, without drawing in either pass.
  // Decide about a page break with this before calling paragraph.
  double measure(const std::string& utf8, double size, bool bold, double width) {
    PangoLayout* layout = makeLayout(utf8, size, bold, width);
    int w = 0;
    int h = 0;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    return static_cast<double>(h) / PANGO_SCALE;
  }

  void fill(double x, double y, double w, double h, Colour c) {
    if (m_measureOnly) return;
    cairo_set_source_rgb(m_cr, c.r, c.g, c.b);
    cairo_rectangle(m_cr, x, y, w, h);
    cairo_fill(m_cr);
  }

  void line(double x0, double y0, double x1, double y1, Colour c) {
    if (m_measureOnly) return;
    cairo_set_source_rgb(m_cr, c.r, c.g, c.b);
    cairo_set_line_width(m_cr, 0.5);
    cairo_move_to(m_cr, x0, y0);
    cairo_line_to(m_cr, x1, y1);
    cairo_stroke(m_cr);
  }

  // The picture scaled to fit box, its proportions kept, at the box's top
  // left, each of its pixels a sharp square; returns the height used.
  double picture(const Picture& p, const Box& box) {
    // A picture left out takes no height, so what follows moves up.
    if (p.surface == nullptr) return 0;
    const double scale = fitScale(box, p.width, p.height);
    if (!m_measureOnly) {
      cairo_save(m_cr);
      // Translate before scale: the box is in points, and the other order would scale its position
      // too.
      cairo_translate(m_cr, box.x, box.y);
      cairo_scale(m_cr, scale, scale);
      cairo_set_source_surface(m_cr, p.surface, 0, 0);
      // The filter belongs to the pattern that the line above has just created, so it cannot be
      // set earlier.
      cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(m_cr, 0, 0, p.width, p.height);
      cairo_fill(m_cr);
      cairo_restore(m_cr);
    }
    // For example 640 x 480 pixels in the thermal box of A4, about 309.6 x 330 points: the scale
    // is the smaller of 0.484 and 0.6875, and the height about 232 points.
    return p.height * scale;
  }

 private:
  // The caller owns the layout and must release it with g_object_unref.
  PangoLayout* makeLayout(const std::string& utf8, double size, bool bold, double width) {
    PangoLayout* layout = pango_cairo_create_layout(m_cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, FONT_FAMILY);
    // An absolute size is taken in the units of the page, points; a plain one would also be scaled
    // by the font resolution.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    // The layout keeps its own copy of the description.
    pango_font_description_free(font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
  }

  void drawFooter() {
    // 12 points below bottom(), so in the margin that the body does not use.
    const double y = m_paper.height - MARGIN + 12;
    // The measuring pass says "of 0" here. That does no harm: nothing is drawn, and the footer's
    // height does not enter the layout.
    const std::string pageText = "page " + std::to_string(m_page) + " of " + std::to_string(m_total);
    const double half = textWidth() / 2;
    // The footer gets the larger part: on A4 about 316 points, then a gap of 10, then 186 for the
    // page number, which is aligned to the right margin.
    paragraph(MARGIN, y, half + 60, m_footer, FOOTER_FONT, false, MUTED);
    PangoLayout* layout = makeLayout(pageText, FOOTER_FONT, false, half - 70);
    pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    if (!m_measureOnly) {
      cairo_set_source_rgb(m_cr, MUTED.r, MUTED.g, MUTED.b);
      cairo_move_to(m_cr, MARGIN + half + 70, y);
      pango_cairo_show_layout(m_cr, layout);
    }
    g_object_unref(layout);
  }

  cairo_t* m_cr;
  PaperSize m_paper;
  bool m_measureOnly;
  int m_total;
  std::string m_footer;
  int m_page = 0;
  bool m_open = false;
};

// A table: a header row, then rows whose cells wrap within their column;
// a row that does not fit below the page's text continues on a new page
// under the header again. Returns where the table ends.
struct Table {
  std::string title;
  std::vector<std::string> columns;
  // tableOf gives each row as many cells as there are columns, and flags one entry per row. The
  // drawing code indexes without checks and relies on both.
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> flags;
};

Table tableOf(const json& t) {
  Table table;
  table.title = text(t, "title");
  // A value that is not a text becomes "" instead of being skipped, so the later ones keep their
  // column.
  for (const json& c : t.value("columns", json::array())) table.columns.push_back(c.is_string() ? c.get<std::string>() : "");
  for (const json& r : t.value("rows", json::array())) {
    std::vector<std::string> row;
    for (const json& cell : r) row.push_back(cell.is_string() ? cell.get<std::string>() : "");
    // Short rows are padded with empty cells, longer ones cut.
    row.resize(table.columns.size());
    table.rows.push_back(std::move(row));
  }
  for (const json& f : t.value("flags", json::array())) table.flags.push_back(f.is_boolean() && f.get<bool>());
  table.flags.resize(table.rows.size(), false);
  return table;
}

// Column widths: each column's share of the width follows the longest of
// its texts (within bounds), so that numbers stay on one line and names
// get what is left.
std::vector<double> columnWidths(const Table& table, double width) {
  std::vector<double> weight(table.columns.size(), 1.0);
  for (size_t c = 0; c < table.columns.size(); ++c) {
    // Lengths are in UTF-8 bytes, so accented text weighs a little more than it shows.
    size_t longest = table.columns[c].size();
    for (const auto& row : table.rows) longest = std::max(longest, row[c].size());
    // Longest texts of 2, 10 and 60 bytes weigh 4, 10 and 40; of 540 points the columns get 40,
    // 100 and 400. The lower bound also keeps the sum above zero.
    weight[c] = std::clamp(static_cast<double>(longest), 4.0, 40.0);
  }
  double sum = 0;
  for (double w : weight) sum += w;
  std::vector<double> widths;
  for (double w : weight) widths.push_back(width * w / sum);
  return widths;
}

constexpr double CELL_PAD = 3.0;

// The tallest cell decides. Font, weight and wrap width must match those in drawRow, or the text
// would not fit the height found here.
double rowHeight(Writer& w, const std::vector<std::string>& cells, const std::vector<double>& widths, bool bold) {
  double h = 0;
  for (size_t c = 0; c < cells.size(); ++c) {
    h = std::max(h, w.measure(cells[c], TABLE_FONT, bold, widths[c] - 2 * CELL_PAD));
  }
  return h + 2 * CELL_PAD;
}

void drawRow(Writer& w, double y, const std::vector<std::string>& cells, const std::vector<double>& widths,
             double height, bool header, bool flagged) {
  // Fills come before the text, which they would otherwise cover.
  if (header) w.fill(MARGIN, y, w.textWidth(), height, HEADER_FILL);
  if (flagged) w.fill(MARGIN, y, w.textWidth(), height, FLAG_FILL);
  double x = MARGIN;
  for (size_t c = 0; c < cells.size(); ++c) {
    w.paragraph(x + CELL_PAD, y + CELL_PAD, widths[c] - 2 * CELL_PAD, cells[c], TABLE_FONT, header,
                flagged ? FLAG_TEXT : TEXT);
    x += widths[c];
  }
  w.line(MARGIN, y + height, MARGIN + w.textWidth(), y + height, RULE);
}

// Starts at y and returns where the next part may start, which can be on a later page; continued
// is the line set at the top of each page the table moves on to.
double drawTable(Writer& w, double y, const Table& table, const std::string& continued) {
  if (table.columns.empty()) return y;
  const std::vector<double> widths = columnWidths(table, w.textWidth());
  const double headerHeight = rowHeight(w, table.columns, widths, true);
  const double titleHeight = table.title.empty() ? 0 : w.measure(table.title, BODY_FONT + 1, true, w.textWidth()) + 3;
  // Title, header and first row are kept together, so that a title or header does not stand alone
  // at the foot of a page.
  double first = table.rows.empty() ? 0 : rowHeight(w, table.rows[0], widths, false);
  if (y + titleHeight + headerHeight + first > w.bottom()) {
    w.startPage();
    y = MARGIN;
    if (!continued.empty()) y += w.paragraph(MARGIN, y, w.textWidth(), continued, BODY_FONT, false, MUTED) + 6;
  }
  // The title is set once; further pages repeat only the continued line and the header.
  if (!table.title.empty()) y += w.paragraph(MARGIN, y, w.textWidth(), table.title, BODY_FONT + 1, true) + 3;
  // A table of names and values needs no header.
  const bool header = std::any_of(table.columns.begin(), table.columns.end(), [](const std::string& c) { return !c.empty(); });
  if (header) {
    drawRow(w, y, table.columns, widths, headerHeight, true, false);
    y += headerHeight;
  }
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const double h = rowHeight(w, table.rows[r], widths, false);
    // Checked before drawing, so a row is moved to the next page as a whole and not split.
    if (y + h > w.bottom()) {
      w.startPage();
      y = MARGIN;
      if (!continued.empty()) y += w.paragraph(MARGIN, y, w.textWidth(), continued, BODY_FONT, false, MUTED) + 6;
      if (header) {
        drawRow(w, y, table.columns, widths, headerHeight, true, false);
        y += headerHeight;
      }
    }
    drawRow(w, y, table.rows[r], widths, h, false, table.flags[r]);
    y += h;
  }
  return y + 10;
}

// A titled text; long texts continue on the next page a line at a time.
double drawNote(Writer& w, double y, const std::string& title, const std::string& body) {
  const double titleHeight = w.measure(title, BODY_FONT + 1, true, w.textWidth());
  const double bodyHeight = w.measure(body, BODY_FONT, false, w.textWidth());
  // Moves to a new page unless the title and about three lines of the body (3 * 8.5 * 1.3 = 33
  // points), or all of a shorter one, fit here.
  if (y + titleHeight + std::min(bodyHeight, 3 * BODY_FONT * 1.3) > w.bottom()) {
    w.startPage();
    y = MARGIN;
  }
  y += w.paragraph(MARGIN, y, w.textWidth(), title, BODY_FONT + 1, true) + 2;
  // Split at line ends so that a long text may cross a page.
  size_t start = 0;
  // With <= an empty body still sets one line, and a line end at the very end adds an empty one.
  // "a\nb" gives the starts 0 and 2, and 4 ends the loop.
  while (start <= body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    const std::string line = body.substr(start, end - start);
    // An empty line is measured and set as a space, so it keeps its height as a gap between
    // paragraphs.
    const double h = w.measure(line.empty() ? " " : line, BODY_FONT, false, w.textWidth());
    if (y + h > w.bottom()) {
      w.startPage();
      y = MARGIN;
    }
    y += w.paragraph(MARGIN, y, w.textWidth(), line.empty() ? " " : line, BODY_FONT);
    start = end + 1;
  }
  return y + 8;
}

void drawCover(Writer& w, const json& doc, const std::vector<std::unique_ptr<Picture>>& pictures) {
  w.startPage();
  double y = MARGIN;
  const int logo = index(doc, "logo");
  double logoWidth = 0;
  if (logo >= 0) {
    const Box box = {MARGIN + w.textWidth() - 140, MARGIN, 140, 60};
    // at() throws for an index without a picture, and drawPdfEntry turns that into its error text.
    const Picture& p = *pictures.at(static_cast<size_t>(logo));
    const double scale = p.surface == nullptr ? 0 : fitScale(box, p.width, p.height);
    const double width = p.width * scale;
    // Moves the box right by the width left over, since picture() draws at the left of its box;
    // the logo then ends at the right margin.
    w.picture(p, {box.x + box.width - width, box.y, box.width, box.height});
    logoWidth = 150;
  }
  const double titleWidth = w.textWidth() - logoWidth;
  y += w.paragraph(MARGIN, y, titleWidth, text(doc, "title"), 20, true) + 8;
  for (const char* key : {"site", "inspector", "date"}) {
    const std::string value = text(doc, key);
    if (value.empty()) continue;
    const std::string label = std::string(key) + ": ";
    y += w.paragraph(MARGIN, y, titleWidth, label + value, 10.5) + 3;
  }
  // The table spans the full width, so it has to start below the logo, at most 60 points high,
  // even when the texts at the left are short.
  y = std::max(y, MARGIN + 70) + 14;
  Table summary;
  summary.title = "Pictures";
  for (const json& c : doc.value("summaryColumns", json::array())) summary.columns.push_back(c.get<std::string>());
  // Goes through tableOf for its padding of rows and flags, which drawTable needs.
  const Table rows = tableOf({{"columns", doc.value("summaryColumns", json::array())},
                              {"rows", doc.value("summary", json::array())},
                              {"flags", doc.value("summaryFlags", json::array())}});
  summary.rows = rows.rows;
  summary.flags = rows.flags;
  drawTable(w, y, summary, "Pictures (continued)");
}

// Tries sizes from 13 down in steps of 0.5 and stops at 5 at the latest, whether the heading fits
// then or not. The 6 points held back keep it clear of the pictures.
void drawHeading(Writer& w, const std::string& heading) {
  double size = HEADING_FONT;
  while (size > HEADING_MIN_FONT && w.measure(heading, size, true, w.textWidth()) > HEADING_HEIGHT - 6) size -= 0.5;
  w.paragraph(MARGIN, MARGIN, w.textWidth(), heading, size, true);
}

void drawPicturePage(Writer& w, const json& page, const std::vector<std::unique_ptr<Picture>>& pictures) {
  w.startPage();
  const std::string heading = text(page, "heading");
  drawHeading(w, heading);
  // Height of the taller picture; the tables start below it, or right below the heading when there
  // is none.
  double used = 0;
  const int thermal = index(page, "thermal");
  if (thermal >= 0) used = w.picture(*pictures.at(static_cast<size_t>(thermal)), thermalBox(w.paper()));
  const int camera = index(page, "camera");
  if (camera >= 0) {
    used = std::max(used, w.picture(*pictures.at(static_cast<size_t>(camera)), cameraBox(w.paper())));
  }
  double y = thermalBox(w.paper()).y + used + 12;
  const std::string continued = heading + " (continued)";
  // Each part starts where the one before ended, on whatever page that was.
  for (const json& t : page.value("tables", json::array())) y = drawTable(w, y, tableOf(t), continued);
  for (const json& n : page.value("notes", json::array())) y = drawNote(w, y, text(n, "title"), text(n, "text"));
}

void drawDocument(Writer& w, const json& doc, const std::vector<std::unique_ptr<Picture>>& pictures) {
  drawCover(w, doc, pictures);
  for (const json& page : doc.value("pictures", json::array())) drawPicturePage(w, page, pictures);
  // No further startPage follows, so the last page has to be ended here to get its footer and be
  // put out.
  w.finishPage();
}

// cairo hands over the PDF piece by piece; closure is the vector in drawPdf.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Runs drawDocument twice with the same input: once to count the pages and once to draw them with
// the total known. Layout code must not depend on measureOnly, or the count would be wrong.
std::vector<unsigned char> drawPdf(const json& doc, const std::vector<std::unique_ptr<Picture>>& pictures) {
  // Anything but "letter" means A4.
  const PaperSize paper = text(doc, "paper") == "letter" ? LETTER : A4;
  const std::string footer = text(doc, "footer");
  // First the layout alone, for the number of pages.
  int total = 0;
  {
    // Pango needs a cairo context even to measure; one pixel is enough since nothing is drawn.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    Writer measure(cr, paper, true, 0, footer);
    drawDocument(measure, doc, pictures);
    total = measure.pages();
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
  }
  // Must outlive the surface, which writes into it until it is finished.
  std::vector<unsigned char> bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, paper.width, paper.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, text(doc, "title").c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, footer.c_str());
  cairo_t* cr = cairo_create(surface);
  Writer writer(cr, paper, false, total, footer);
  drawDocument(writer, doc, pictures);
  cairo_destroy(cr);
  // Finishing writes the end of the PDF, so bytes is complete only now. The status is read
  // afterwards to catch errors of that step, and before the surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw DrawError(std::string("cannot draw the PDF: ") + cairo_status_to_string(status));
  return bytes;
}

// Cuts the message to the caller's buffer and always terminates it; without a buffer it is
// dropped.
void copyMessage(const std::string& message, char* error, size_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", message.c_str());
}

// The border to C callers: exceptions derived from std::exception, from parsing, loading or
// drawing, become -1 and a message. pdf is filled in only after the drawing has succeeded.
int drawPdfEntry(const char* document, const IrtempReportImage* images, size_t imageCount, IrtempReportBytes* pdf,
                 char* error, size_t errorSize) {
  try {
    const json doc = json::parse(document);
    std::vector<std::unique_ptr<Picture>> pictures;
    for (size_t i = 0; i < imageCount; ++i) {
      // One entry per image, also for one that cannot be decoded, so the document's indices keep
      // matching. It is in the vector before loading, so a throw releases what was loaded.
      pictures.push_back(std::make_unique<Picture>());
      loadPicture(images[i], *pictures.back());
    }
    const std::vector<unsigned char> bytes = drawPdf(doc, pictures);
    // malloc(0) may return null, which would look like a lack of memory; hence at least one byte.
    pdf->data = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (pdf->data == nullptr) throw DrawError("out of memory for the PDF");
    std::memcpy(pdf->data, bytes.data(), bytes.size());
    pdf->size = bytes.size();
    return 0;
  } catch (const std::exception& e) {
    copyMessage(e.what(), error, errorSize);
    return -1;
  }
}

// The counterpart of the malloc in drawPdfEntry: the module that allocated the bytes frees them.
// The fields are cleared, so a second call on the same struct does nothing.
void freeBytesEntry(IrtempReportBytes* bytes) {
  if (bytes == nullptr) return;
  std::free(bytes->data);
  bytes->data = nullptr;
  bytes->size = 0;
}

// Has static storage, so the pointer handed out stays valid while the module is loaded.
const IrtempReport TABLE = {IRTEMP_REPORT_VERSION, drawPdfEntry, freeBytesEntry};

}  // namespace
}  // namespace irtemp::report

// Found by its name at run time, hence C linkage for a plain symbol and default visibility to
// export it.
extern "C" __attribute__((visibility("default"))) const IrtempReport* irtemp_report(void) {
  return &irtemp::report::TABLE;
}
