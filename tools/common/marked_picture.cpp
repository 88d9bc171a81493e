/*
 * Draws one frame in false colour with its caption, legend and optional marks. markedPicture
 * settles the colour range, collects all text in one PictureText, renders the picture from it and
 * finally draws the marks on top. drawnMarks returns the marks but also appends to that text, so
 * it has to run before rendering. Temperatures are printed beside the unit's symbol without
 * conversion, so the frame, the range and the isotherm's ends must already be in request.unit.
 * Warnings go to the caller's list, while a refusal by the library is thrown.
 */
#include "common/marked_picture.h"

#include <cstdio>
#include <stdexcept>

#include "common/numbers.h"

namespace irtemp::common {

std::string markValue(double value) {
  char text[32];
  // Rounds to one decimal, 36.56 to "36.6"; snprintf cuts an overlong text at 31 characters
  // instead of overrunning the buffer.
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

namespace {

Statistics statisticsOf(const TemperatureFrame& frame, const RegionPixels& pixels) {
  Result<Statistics> s = statistics(frame, pixels);
  if (!s) throw std::invalid_argument(s.error().message);
  return std::move(s).value();
}

// The caption's line of the colour scale.
std::string rangeCaption(ColourRange range, Unit unit, bool rangeGiven, bool rangeOfAllFrames) {
  // Both ends pass the same span because endLabel picks the decimals from it: 20 to 20.5 spans
  // 0.5, under one degree, which calls for two.
  const double span = static_cast<double>(range.high) - range.low;
  return "range " + endLabel(range.low, span) + " to " + endLabel(range.high, span) + " " + unitSymbol(unit) +
         (rangeGiven         ? ""
          : rangeOfAllFrames ? " (1st to 99th percentile of all frames)"
                             : " (1st to 99th percentile)");
}

// The marks of --mark and their lines in the caption: each region with its
// figures, each spot, the hottest and the coldest pixel.
struct DrawnMarks {
  std::vector<RegionMark> regions;
  std::vector<PixelMark> pixels;
};

// Builds marks and caption lines together, so that a figure in the picture and its line below come
// from the same statistics. whole must belong to this frame.
DrawnMarks drawnMarks(const TemperatureFrame& frame, const Statistics& whole, const PictureMarks& marks, Unit unit,
                      Rgb colour, PictureText& text) {
  DrawnMarks drawn;
  const std::string u = unitSymbol(unit);
  for (size_t k = 0; k < marks.regions.size(); ++k) {
    const PictureMarks::Region& r = marks.regions[k];
    const Statistics s = statisticsOf(frame, r.pixels);
    // An unnamed region is numbered from 1, so k = 0 gives "1". The same text heads the caption
    // line and the label in the picture, which ties the two together.
    const std::string number = r.name.empty() ? std::to_string(k + 1) : r.name;
    std::string figures = number + " " + r.label + (s.cut ? " (cut to the frame)" : "") + ": ";
    // Minimum, maximum and mean may be dereferenced only when at least one pixel was measured.
    if (s.measured > 0) {
      figures += "min " + markValue(s.minimum->temp) + ", max " + markValue(s.maximum->temp) + ", mean " +
                 markValue(*s.mean) + " " + u;
    } else {
      figures += "no object temperature";
    }
    text.caption.push_back(figures);
    drawn.regions.push_back({r.pixels, number + (s.measured > 0 ? " max " + markValue(s.maximum->temp) : " -")});
  }
  for (size_t k = 0; k < marks.spots.size(); ++k) {
    // Works on a copy, since marks is const and the label gains the value: "A" at 36.52 becomes "A
    // 36.5", an empty label just "36.5". spotText must have an entry for each spot, in the same
    // order.
    PixelMark m = marks.spots[k];
    const size_t i = frame.index(m.x, m.y);
    const bool measured = frame.outcomes[i] == Outcome::Measured;
    const std::string value = measured ? markValue(frame.temps[i]) : "-";
    m.label = m.label.empty() ? value : m.label + " " + value;
    text.caption.push_back("spot " + marks.spotText[k] + ": " +
                           (measured ? value + " " + u : std::string(outcomeText(frame.outcomes[i]))));
    drawn.pixels.push_back(m);
  }
  if (whole.measured > 0) {
    const PixelTemperature& hot = *whole.maximum;
    const PixelTemperature& cold = *whole.minimum;
    drawn.pixels.push_back({hot.x, hot.y, false, "max " + markValue(hot.temp)});
    drawn.pixels.push_back({cold.x, cold.y, false, "min " + markValue(cold.temp)});
    text.caption.push_back("hottest " + markValue(hot.temp) + " " + u + " at " + std::to_string(hot.x) + ", " +
                           std::to_string(hot.y) + "; coldest " + markValue(cold.temp) + " " + u + " at " +
                           std::to_string(cold.x) + ", " + std::to_string(cold.y));
  }
  std::string what;
  if (!marks.regions.empty()) what += countText(marks.regions.size(), "region") + ", ";
  if (!marks.spots.empty()) what += countText(marks.spots.size(), "spot") + ", ";
  text.legend.push_back({colour, "marks: " + what + "hottest, coldest"});
  return drawn;
}

// The colour scale of the frame: the range given (with a warning when it
// misses the frame's temperatures), the range of all frames, or the frame's
// 1st to 99th percentile.
ColourRange frameRange(const MarkedPictureRequest& request, const std::optional<Statistics>& whole,
                            std::vector<std::string>& warnings) {
  // whole is dereferenced only for a range given by the user or when there is no range.
  // markedPicture computes it under a condition that covers both cases, so the two places must
  // change together.
  if (request.range) {
    if (request.rangeGiven) {
      if (const std::optional<std::string> w = rangeWarning(*request.range, *whole, unitSymbol(request.unit))) {
        warnings.push_back(*w);
      }
    }
    return *request.range;
  }
  if (const std::optional<ColourRange> automatic = automaticRange(*whole)) return *automatic;
  warnings.push_back("no pixel of the frame has an object temperature");
  // The frame is still drawn and needs a scale, so one is made around 0.
  return widenedRange(0.0f, 0.0f);
}

}  // namespace

RgbImage markedPicture(const TemperatureFrame& frame, const MarkedPictureRequest& request,
                       std::vector<std::string>& warnings) {
  const PictureMarks& marks = request.marks;
  // One look at the whole frame for the default range, the warning about a
  // range given, and the hottest and the coldest pixel; none for a frame of
  // a sequence drawn to the range of all frames without marks.
  const std::optional<Statistics> whole = !request.range || request.rangeGiven || marks.mark
                                              ? std::optional<Statistics>(pictureStatistics(frame))
                                              : std::nullopt;
  const ColourRange range = frameRange(request, whole, warnings);
  PictureText text;
  text.unit = unitSymbol(request.unit);
  text.caption.push_back(request.name);
  if (!request.captureTime.empty()) text.caption.push_back(request.captureTime);
  text.caption.push_back("emissivity " + formatFloat(request.emissivity));
  text.caption.push_back(rangeCaption(range, request.unit, request.rangeGiven, request.rangeOfAllFrames));

  std::optional<Isotherm> band;
  // The isotherm does not depend on marks.mark. Its legend entry is added here, ahead of the one
  // from drawnMarks.
  if (marks.isotherm) {
    Result<Isotherm> computed = isotherm(frame, marks.isotherm->first, marks.isotherm->second);
    if (!computed) throw std::invalid_argument(computed.error().message);
    band = std::move(computed).value();
    text.legend.push_back({ISOTHERM_BAND_COLOUR, "isotherm " + formatDouble(marks.isotherm->first) + " to " +
                                                formatDouble(marks.isotherm->second) + " " +
                                                unitSymbol(request.unit) + ": " + countText(band->count, "pixel")});
  }
  const Rgb colour = request.palette->mark;
  const DrawnMarks drawn = marks.mark ? drawnMarks(frame, *whole, marks, request.unit, colour, text) : DrawnMarks{};
  RgbImage image = renderFalseColour(frame, *request.palette, ColourScale(range), request.pixelScale, text,
                                     band ? &*band : nullptr);
  if (marks.mark) {
    // The layout has to be computed from the same pixel scale, caption and legend count as the
    // rendered picture. Text added between the two calls could make the marks miss their places.
    const FalseColourLayout layout = falseColourLayout(frame.width, frame.height, request.pixelScale, text.caption,
                                                       static_cast<int>(text.legend.size()));
    drawMarks(image, layout, drawn.regions, drawn.pixels, colour);
  }
  return image;
}

}  // namespace irtemp::common
