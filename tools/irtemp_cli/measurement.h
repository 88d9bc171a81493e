#pragma once

// Statistics of the object temperatures of a frame over a region, through
// the library's measurement functions (irtemp/measurement.hpp): the tool
// computes none itself. Here are the options that ask for more than the
// basic figures (--percentiles, --histogram, --above, --below), and the
// figures as JSON, as the lines of a text report and as the cells of a
// table row.

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>
#include <irtemp/measurement.hpp>

#include "irtemp_cli/reporting.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace irtemp::cli {

// The definitions of the figures, for the help text.
extern const char* const STATISTICS_DEFINITIONS;

// --percentiles, --histogram, --above and --below as given.
struct StatisticsOptionText {
  std::string percentiles;
  CLI::Option* percentilesOption = nullptr;
  std::string histogram;
  CLI::Option* histogramOption = nullptr;
  std::vector<std::string> above;
  std::vector<std::string> below;
};

void addStatisticsOptions(CLI::App& command, StatisticsOptionText& options);

// A frame of one measured pixel (0 degrees): the library's checks of
// options refuse of it what they would refuse of any frame.
TemperatureFrame oneMeasuredPixel();

// Reads the options in the unit. A value that is no number, a percentile
// outside 0 ... 100, bins outside 1 ... 10000 or a range whose low end is
// not below its high end ends the command with a usage error that names the
// option, says what is wrong and what is accepted (the library's checks).
StatisticsRequest statisticsRequest(const StatisticsOptionText& text, Unit unit);

// The statistics of the frame over the region's pixels. A refusal of the
// library (none is expected once the request has been checked) ends the
// command with a usage error carrying its message.
Statistics regionStatistics(const TemperatureFrame& frame, const RegionPixels& pixels,
                            const StatisticsOptions& options = {});

// The lines of a text report after the area's: measured and left-out
// pixels, then the temperatures (or a line that there are none).
void printStatistics(std::ostream& out, const Statistics& s, const StatisticsRequest& request, Unit unit);

// The columns of a table row of statistics, each name after prefix:
// measured, left_out, min, max, mean, stddev, then p<P> for each percentile,
// above_<T> and above_<T>_share, below_<T> and below_<T>_share for each
// threshold, and for a histogram hist_low, hist_high, hist_1 ... hist_<BINS>
// (and hist_below, hist_above for a range given).
std::vector<std::string> statisticsColumns(const std::string& prefix, const StatisticsRequest& request);
// The cells of those columns: temperatures empty without a measured pixel,
// as the histogram without a range. Numbers read back exactly (CSV), or
// for people (a text table) the figures in double as the float nearest to
// them, with the precision of the extremes.
enum class CellStyle { Exact, ForPeople };
std::vector<std::string> statisticsCells(const Statistics& s, const StatisticsRequest& request, Unit unit,
                                         CellStyle style = CellStyle::Exact);

}  // namespace irtemp::cli
