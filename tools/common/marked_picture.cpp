#include "common/marked_picture.h"

#include <cstdio>

#include "common/numbers.h"

namespace irtemp::common {

std::string markValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

namespace {

// The range of the colours: the one chosen (with a warning when it lies far
// from the frame's temperatures), or the frame's 1st to 99th percentile.
TemperatureRange pictureRange(const MarkedPictureRequest& r, const std::optional<Statistics>& whole,
                              std::string& warnings) {
  if (r.range) {
    if (r.rangeGiven) {
      if (const std::optional<std::string> w = rangeWarning(*r.range, *whole, unitSymbol(r.unit))) {
        warnings += "irtemp: warning: " + r.path + ": " + *w + "\n";
      }
    }
    return *r.range;
  }
  if (const std::optional<TemperatureRange> robust = robustRange(*whole)) return *robust;
  warnings += "irtemp: warning: " + r.path + ": no pixel of the frame has an object temperature\n";
  return spanningRange(0.0f, 0.0f);
}

PictureText captionOf(const MarkedPictureRequest& r, TemperatureRange range) {
  PictureText text;
  text.unit = unitSymbol(r.unit);
  text.caption.push_back(r.name);
  if (*r.exif) {
    const std::string taken = (*r.exif)->captureTime();
    if (!taken.empty()) text.caption.push_back(taken);
  }
  text.caption.push_back("emissivity " + formatFloat(r.file->parameters().emissivity));
  const double span = static_cast<double>(range.high) - range.low;
  text.caption.push_back("range " + endLabel(range.low, span) + " to " + endLabel(range.high, span) + " " +
                         unitSymbol(r.unit) +
                         (r.rangeGiven         ? ""
                          : r.rangeOfAllFrames ? " (1st to 99th percentile of all frames)"
                                               : " (1st to 99th percentile)"));
  return text;
}

std::optional<Isotherm> isothermBand(const MarkedPictureRequest& r, PictureText& text) {
  const PictureMarks& marks = *r.marks;
  if (!marks.isotherm) return std::nullopt;
  Result<Isotherm> computed = isotherm(*r.frame, marks.isotherm->first, marks.isotherm->second);
  if (!computed) throw PictureError(computed.error().message);
  Isotherm band = std::move(computed).value();
  text.legend.push_back({ISOTHERM_COLOUR, "isotherm " + formatDouble(marks.isotherm->first) + " to " +
                                              formatDouble(marks.isotherm->second) + " " + unitSymbol(r.unit) +
                                              ": " + countText(band.count, "pixel")});
  return band;
}

struct Marks {
  std::vector<RegionMark> regions;
  std::vector<PixelMark> pixels;
};

void markRegions(const MarkedPictureRequest& r, PictureText& text, Marks& marks) {
  const std::string u = unitSymbol(r.unit);
  const PictureMarks& given = *r.marks;
  for (size_t k = 0; k < given.regions.size(); ++k) {
    const MarkedRegion& region = given.regions[k];
    Result<Statistics> measured = statistics(*r.frame, region.pixels);
    if (!measured) throw PictureError(measured.error().message);
    const Statistics& s = *measured;
    const std::string name = k < given.regionNames.size() ? given.regionNames[k] : std::to_string(k + 1);
    std::string figures = name + " " + region.label + (s.cut ? " (cut to the frame)" : "") + ": ";
    if (s.measured > 0) {
      figures += "min " + markValue(s.minimum->temp) + ", max " + markValue(s.maximum->temp) + ", mean " +
                 markValue(*s.mean) + " " + u;
    } else {
      figures += "no object temperature";
    }
    text.caption.push_back(figures);
    marks.regions.push_back({region.pixels, name + (s.measured > 0 ? " max " + markValue(s.maximum->temp) : " -")});
  }
}

void markPixels(const MarkedPictureRequest& r, const Statistics& whole, PictureText& text, Marks& marks) {
  const std::string u = unitSymbol(r.unit);
  const PictureMarks& given = *r.marks;
  const TemperatureFrame& frame = *r.frame;
  for (size_t k = 0; k < given.spots.size(); ++k) {
    PixelMark m = given.spots[k];
    const size_t i = frame.index(m.x, m.y);
    const bool measured = frame.outcomes[i] == Outcome::Measured;
    const std::string value = measured ? markValue(frame.temps[i]) : "-";
    m.label = m.label.empty() ? value : m.label + " " + value;
    text.caption.push_back("spot " + given.spotText[k] + ": " +
                           (measured ? value + " " + u : std::string(outcomeText(frame.outcomes[i]))));
    marks.pixels.push_back(m);
  }
  if (whole.measured > 0) {
    const PixelTemperature& hot = *whole.maximum;
    const PixelTemperature& cold = *whole.minimum;
    marks.pixels.push_back({hot.x, hot.y, false, "max " + markValue(hot.temp)});
    marks.pixels.push_back({cold.x, cold.y, false, "min " + markValue(cold.temp)});
    text.caption.push_back("hottest " + markValue(hot.temp) + " " + u + " at " + std::to_string(hot.x) + ", " +
                           std::to_string(hot.y) + "; coldest " + markValue(cold.temp) + " " + u + " at " +
                           std::to_string(cold.x) + ", " + std::to_string(cold.y));
  }
}

}  // namespace

RgbImage renderMarkedPicture(const MarkedPictureRequest& r, std::string& warnings) {
  const PictureMarks& given = *r.marks;
  // One look at the whole frame for the default range, the warning about
  // a range given, and the hottest and the coldest pixel; none for a frame
  // of a sequence drawn to the range of all frames without marks.
  const std::optional<Statistics> whole = !r.range || r.rangeGiven || given.mark
                                              ? std::optional<Statistics>(pictureStatistics(*r.frame))
                                              : std::nullopt;
  const TemperatureRange range = pictureRange(r, whole, warnings);
  PictureText text = captionOf(r, range);
  const std::optional<Isotherm> band = isothermBand(r, text);
  Marks marks;
  const Rgb colour = markColour(*r.palette);
  if (given.mark) {
    markRegions(r, text, marks);
    markPixels(r, *whole, text, marks);
    std::string what;
    if (!given.regions.empty()) what += countText(given.regions.size(), "region") + ", ";
    if (!given.spots.empty()) what += countText(given.spots.size(), "spot") + ", ";
    text.legend.push_back({colour, "marks: " + what + "hottest, coldest"});
  }
  RgbImage image =
      renderFalseColour(*r.frame, *r.palette, ColourScale(range), r.pixelScale, text, band ? &*band : nullptr);
  if (given.mark) {
    const FalseColourLayout layout = falseColourLayout(r.frame->width, r.frame->height, r.pixelScale, text.caption,
                                                       static_cast<int>(text.legend.size()));
    drawMarks(image, layout, marks.regions, marks.pixels, colour);
  }
  return image;
}

}  // namespace irtemp::common
