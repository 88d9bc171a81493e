/*
 * Carries the statistics options from the command line to the printed or tabulated result. The
 * option texts are first parsed into a request, which holds the numbers twice: in Celsius for the
 * library's computation, and as the user gave them for the output. The statistics are then
 * computed with the request's options, and the same request must accompany the result into the
 * output functions, because they pair thresholds, percentiles and bins with it by position. Bad
 * option values end in failUsage while the request is built, before a real frame is needed.
 */
#include "irtemp_cli/measurement.h"

#include <CLI/CLI.hpp>

#include <limits>

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

const char* const STATISTICS_DEFINITIONS =
    "Statistics: only pixels with an object temperature enter them; the others are counted by outcome and left "
    "out. Minimum and maximum name the first pixel in reading order (row by row from the top left) that holds "
    "them; mean and standard deviation (of the population) are summed in double in reading order; median and "
    "--percentiles interpolate linearly between the closest ranks (numpy's default); --histogram BINS[:LO:HI] "
    "counts the pixels in BINS bins of equal width over [minimum, maximum] or [LO, HI], each bin holding its "
    "low edge, the last its high edge too; --above T and --below T count the pixels warmer or colder than T and "
    "give their share of the measured pixels. Temperatures given (LO, HI, T) are in the unit of --unit.\n\n";

// CLI11 keeps references to the fields of options and fills them while parsing, so the object must
// stay in place until then. The option pointers are stored for statisticsRequest, which asks them
// whether the option was given at all; an empty text could not tell that.
void addStatisticsOptions(CLI::App& command, StatisticsOptionText& options) {
  options.percentilesOption =
      command.add_option("--percentiles", options.percentiles, "percentiles to give, from 0 to 100, e.g. 5,95")
          ->type_name("P,P,...")
          ->group("Figures");
  options.histogramOption =
      command
          .add_option("--histogram", options.histogram,
                      "a histogram of BINS bins (1 to " + std::to_string(HISTOGRAM_MAX_BINS) +
                          ") over the measured temperatures, or over LO to HI")
          ->type_name("BINS[:LO:HI]")
          ->group("Figures");
  // A vector option would otherwise take several values in a row. With one value per occurrence, a
  // file name after "--above 30" is not taken as a second threshold, and TakeAll gathers the
  // repeated occurrences.
  command.add_option("--above", options.above, "count the pixels warmer than T (repeatable)")
      ->type_name("T")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->group("Figures");
  command.add_option("--below", options.below, "count the pixels colder than T (repeatable)")
      ->type_name("T")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->group("Figures");
}

namespace {

// Gives at least one part, even for an empty text, so parts[0] exists for the caller. Empty parts
// are kept: "5,,95" gives "5", "" and "95", so a stray comma is not silently skipped.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The library's own checks of options: statistics of a frame of one
// measured pixel refuse what they would refuse of any frame.
Error libraryCheck(const StatisticsOptions& options) {
  // The computed figures are thrown away. An Error without content tests as false, which lets
  // callers write the check as an if with a declaration.
  const Result<Statistics> s = statistics(oneMeasuredPixel(), options);
  return s ? Error{} : s.error();
}

// An empty result does not come back, since failUsage leaves by an exception; callers therefore
// dereference at once.
std::optional<double> temperatureIn(const std::string& option, const std::string& text, Unit unit) {
  const std::optional<double> value = parseFiniteNumber(text);
  if (!value) failUsage(option + " '" + text + "': give a temperature in " + unitWords(unit) + ", a finite number");
  return value;
}

}  // namespace

// The sizes of temps and outcomes must equal width times height, here 1. The pixel counts as
// measured so that a check is not made on a frame without any temperature.
TemperatureFrame oneMeasuredPixel() {
  TemperatureFrame one;
  one.width = 1;
  one.height = 1;
  one.temps = {0.0f};
  one.outcomes = {Outcome::Measured};
  return one;
}

// The order of the checks decides the message: percentiles and histogram are each tried alone
// first, so that a refusal can quote the option it belongs to, and the whole set is tried at the
// end.
StatisticsRequest statisticsRequest(const StatisticsOptionText& text, Unit unit) {
  StatisticsRequest request;
  // The pointer is null where addStatisticsOptions has not run on this text; the option then
  // counts as not given.
  if (text.percentilesOption != nullptr && text.percentilesOption->count() > 0) {
    const std::string quoted = "--percentiles '" + text.percentiles + "'";
    for (const std::string& part : split(text.percentiles, ',')) {
      const std::optional<double> p = parseFiniteNumber(part);
      if (!p) {
        failUsage(quoted + ": '" + part + "' is not a number; give per cents from 0 to 100 separated by commas, "
                           "e.g. 5,50,95");
      }
      request.options.percentiles.push_back(*p);
    }
    StatisticsOptions alone;
    alone.percentiles = request.options.percentiles;
    if (const Error e = libraryCheck(alone)) failUsage(quoted + ": " + e.message);
  }

  if (text.histogramOption != nullptr && text.histogramOption->count() > 0) {
    const std::string quoted = "--histogram '" + text.histogram + "'";
    const std::string accepted = "give BINS, a whole number from 1 to " + std::to_string(HISTOGRAM_MAX_BINS) +
                                 ", or BINS:LO:HI with LO below HI in " + unitWords(unit);
    const std::vector<std::string> parts = split(text.histogram, ':');
    // "10" has one part and "10:20:40" three; "10:20" has two and is refused, so the ends are
    // given both or not at all.
    if (parts.size() != 1 && parts.size() != 3) failUsage(quoted + ": " + accepted);
    long long bins = 0;
    // This guards the cast to int below, which could turn a huge number into a plausible one. A
    // count that fits an int but makes no sense, such as 0, passes here and is left to
    // libraryCheck.
    if (!parseWholeNumber(parts[0], bins) || bins < std::numeric_limits<int>::min() ||
        bins > std::numeric_limits<int>::max()) {
      failUsage(quoted + ": '" + parts[0] + "' is not a whole number of bins; " + accepted);
    }
    HistogramOptions h;
    h.bins = static_cast<int>(bins);
    if (parts.size() == 3) {
      const std::optional<double> low = parseFiniteNumber(parts[1]);
      const std::optional<double> high = parseFiniteNumber(parts[2]);
      if (!low || !high) failUsage(quoted + ": LO and HI must be finite numbers; " + accepted);
      h.low = *low;
      h.high = *high;
    }
    // Checked in the unit, so that a message names the numbers as given.
    StatisticsOptions alone;
    alone.histogram = h;
    if (const Error e = libraryCheck(alone)) failUsage(quoted + ": " + e.message);
    // Kept unconverted so that the output shows the ends as given, without rounding from a trip
    // through Celsius. Both are set or both empty, which is why later code tests histogramLow
    // alone.
    request.histogramLow = h.low;
    request.histogramHigh = h.high;
    if (h.low) h.low = toCelsius(*h.low, unit);
    if (h.high) h.high = toCelsius(*h.high, unit);
    request.options.histogram = h;
  }

  // The three lists grow together: entry i of the value, of its text and of its Celsius threshold
  // belong to the same --above. printStatistics relies on this when it labels a count. The loop
  // for --below keeps the same rule.
  for (const std::string& t : text.above) {
    const double value = *temperatureIn("--above", t, unit);
    request.above.push_back(value);
    request.aboveText.push_back(t);
    request.options.above.push_back(toCelsius(value, unit));
  }
  for (const std::string& t : text.below) {
    const double value = *temperatureIn("--below", t, unit);
    request.below.push_back(value);
    request.belowText.push_back(t);
    request.options.below.push_back(toCelsius(value, unit));
  }
  // The first library check that covers the thresholds, and the one that sees all options
  // together.
  if (const Error e = libraryCheck(request.options)) failUsage(e.message);
  return request;
}

// Options from statisticsRequest have already passed the library's check on one pixel. What is
// still refused for this frame and region is reported as a usage error too.
Statistics regionStatistics(const TemperatureFrame& frame, const RegionPixels& pixels,
                            const StatisticsOptions& options) {
  Result<Statistics> s = statistics(frame, pixels, options);
  if (!s) failUsage(s.error().message);
  return std::move(s).value();
}

namespace {

// The histogram's range in the unit: the ends given, or the library's
// (the measured extremes) converted.
double histogramEnd(const std::optional<double>& given, double celsius, Unit unit) {
  return given ? *given : inUnit(celsius, unit);
}

std::string inUnitText(double celsius, Unit unit) {
  // Narrowed to float after the conversion, so the digits shown are those of the value in the
  // unit.
  return formatFloat(static_cast<float>(inUnit(celsius, unit))) + " " + unitSymbol(unit);
}

std::string shareText(const ThresholdCount& t) {
  std::string text = countText(t.count, "pixel");
  // The share is a fraction: 1 pixel of 4 is 0.25 and prints as 25%. Three significant digits turn
  // 1 of 3 into 33.3%, and 99.96 per cent into 100%. Without a share the count stands alone.
  if (t.share) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.3g", *t.share * 100.0);
    text += " (" + std::string(percent) + "%)";
  }
  return text;
}

}  // namespace

void printStatistics(std::ostream& out, const Statistics& s, const StatisticsRequest& request, Unit unit) {
  printField(out, "measured", countText(s.measured, "pixel"));
  std::string counts;
  for (const Outcome o : ALL_OUTCOMES) {
    // Measured pixels have their own line above. The other outcomes are listed even when their
    // count is 0, so the line has the same shape for every area.
    if (o == Outcome::Measured) continue;
    counts += (counts.empty() ? "" : ", ") + std::string(outcomeText(o)) + " " +
              std::to_string(leftOutCount(s.leftOut, o));
  }
  printField(out, "left out", countText(s.leftOut.total(), "pixel") + " (" + counts + ")");
  // The optional figures dereferenced below need at least one measured pixel, so this return must
  // stay ahead of them. Thresholds and histogram are not printed in this case either.
  if (s.measured == 0) {
    printField(out, "temperatures", "none: no pixel of the area has an object temperature");
    return;
  }
  const auto pixelText = [&](const PixelTemperature& p) {
    return formatFloat(inUnit(p.temp, unit)) + " " + unitSymbol(unit) + " at " + std::to_string(p.x) + ", " +
           std::to_string(p.y);
  };
  // Mean, deviation, median and percentiles with the precision of the
  // extremes: as the float nearest to them.
  printField(out, "minimum", pixelText(*s.minimum));
  printField(out, "maximum", pixelText(*s.maximum));
  printField(out, "mean", inUnitText(*s.mean, unit));
  // A deviation is a difference between temperatures, so it goes through spanInUnit: the offset
  // between two scales' zero points must not enter it.
  printField(out, "std deviation",
             formatFloat(static_cast<float>(spanInUnit(*s.standardDeviation, unit))) + " " + unitSymbol(unit));
  printField(out, "median", inUnitText(*s.median, unit));
  if (!s.percentiles.empty()) {
    std::string list;
    for (const Percentile& p : s.percentiles) {
      list += (list.empty() ? "" : ", ") + formatDouble(p.percent) + "%: " + inUnitText(*p.value, unit);
    }
    printField(out, "percentiles", list);
  }
  for (size_t i = 0; i < s.above.size(); ++i) {
    // The label repeats the user's own text, so "30.0" is not shortened. Indexing aboveText by i
    // is valid as long as s was computed with this request's options.
    printField(out, "above " + request.aboveText[i] + " " + unitSymbol(unit), shareText(s.above[i]));
  }
  for (size_t i = 0; i < s.below.size(); ++i) {
    printField(out, "below " + request.belowText[i] + " " + unitSymbol(unit), shareText(s.below[i]));
  }
  if (s.histogram) {
    const Histogram& h = *s.histogram;
    const size_t bins = h.counts.size();
    const double low = histogramEnd(request.histogramLow, h.low, unit);
    const double high = histogramEnd(request.histogramHigh, h.high, unit);
    std::string heading = countText(bins, "bin") + " from " + formatFloat(static_cast<float>(low)) + " to " +
                          formatFloat(static_cast<float>(high)) + " " + unitSymbol(unit);
    // Pixels outside the range are in no bin, so the bin counts can add up to less than the
    // measured pixels; the heading accounts for the rest.
    if (h.belowRange + h.aboveRange > 0) {
      heading += " (" + std::to_string(h.belowRange) + " below, " + std::to_string(h.aboveRange) + " above)";
    }
    printField(out, "histogram", heading);
    for (size_t b = 0; b < bins; ++b) {
      // Bin b runs from edges[b] to edges[b + 1]. The outer ends come from low and high instead,
      // so the first and last lines agree with the heading: with 4 bins, bin 0 starts at low and
      // bin 3 ends at high. A single bin takes both.
      const double from = b == 0 ? low : inUnit(h.edges[b], unit);
      const double to = b + 1 == bins ? high : inUnit(h.edges[b + 1], unit);
      printField(out, "",
                 formatFloat(static_cast<float>(from)) + " to " + formatFloat(static_cast<float>(to)) + ": " +
                     std::to_string(h.counts[b]),
                 2);
    }
  }
}

// Must name the same columns in the same order as statisticsCells fills them; a change to one
// needs the same change in the other. The names depend on the request alone, so one header fits
// the rows of all areas and files.
std::vector<std::string> statisticsColumns(const std::string& prefix, const StatisticsRequest& request) {
  std::vector<std::string> columns;
  for (const char* c : {"measured", "left_out", "min", "max", "mean", "stddev"}) columns.push_back(prefix + c);
  for (const double p : request.options.percentiles) columns.push_back(prefix + "p" + formatDouble(p));
  for (const std::string& t : request.aboveText) {
    columns.push_back(prefix + "above_" + t);
    columns.push_back(prefix + "above_" + t + "_share");
  }
  for (const std::string& t : request.belowText) {
    columns.push_back(prefix + "below_" + t);
    columns.push_back(prefix + "below_" + t + "_share");
  }
  if (request.options.histogram) {
    columns.push_back(prefix + "hist_low");
    columns.push_back(prefix + "hist_high");
    // Column numbers start at 1 while the counts are indexed from 0: hist_1 holds counts[0].
    for (int b = 1; b <= request.options.histogram->bins; ++b) columns.push_back(prefix + "hist_" + std::to_string(b));
    // Without given ends the range spans the measured extremes and nothing can lie outside it, so
    // the two columns appear just for a given range.
    if (request.histogramLow) {
      columns.push_back(prefix + "hist_below");
      columns.push_back(prefix + "hist_above");
    }
  }
  return columns;
}

// A value that does not exist becomes an empty cell and is not left out, since a missing cell
// would shift the later ones under wrong headings.
std::vector<std::string> statisticsCells(const Statistics& s, const StatisticsRequest& request, Unit unit,
                                         CellStyle style) {
  // Hides the common function of the same name within this method, so the style applies to each
  // double below, shares included. Other styles than Exact round to the nearest float first.
  const auto formatDouble = [style](double v) {
    return style == CellStyle::Exact ? common::formatDouble(v) : formatFloat(static_cast<float>(v));
  };
  const bool any = s.measured > 0;
  std::vector<std::string> cells = {std::to_string(s.measured),
                                    std::to_string(s.leftOut.total()),
                                    any ? formatFloat(inUnit(s.minimum->temp, unit)) : "",
                                    any ? formatFloat(inUnit(s.maximum->temp, unit)) : "",
                                    any ? formatDouble(inUnit(*s.mean, unit)) : "",
                                    any ? formatDouble(spanInUnit(*s.standardDeviation, unit)) : ""};
  for (const Percentile& p : s.percentiles) cells.push_back(p.value ? formatDouble(inUnit(*p.value, unit)) : "");
  // All of above comes before all of below, as in the header, each threshold giving a count and a
  // share. The share stays a fraction here, 0.25 where printStatistics shows 25%.
  for (const std::vector<ThresholdCount>* list : {&s.above, &s.below}) {
    for (const ThresholdCount& t : *list) {
      cells.push_back(std::to_string(t.count));
      cells.push_back(t.share ? formatDouble(*t.share) : "");
    }
  }
  if (request.options.histogram) {
    // Taken from the request because the result may have no histogram, and the row must still get
    // its full width. For 3 bins with a given range that is 2 + 3 + 2 = 7 cells, filled or empty.
    const size_t bins = static_cast<size_t>(request.options.histogram->bins);
    const std::optional<Histogram>& h = s.histogram;
    cells.push_back(h ? formatDouble(histogramEnd(request.histogramLow, h->low, unit)) : "");
    cells.push_back(h ? formatDouble(histogramEnd(request.histogramHigh, h->high, unit)) : "");
    for (size_t b = 0; b < bins; ++b) cells.push_back(h ? std::to_string(h->counts[b]) : "");
    if (request.histogramLow) {
      cells.push_back(h ? std::to_string(h->belowRange) : "");
      cells.push_back(h ? std::to_string(h->aboveRange) : "");
    }
  }
  return cells;
}

}  // namespace irtemp::cli
