/*
 * Collects the regions a command is to measure or mark and places them in the frame. The option
 * callbacks append kind and text to RegionOptions while the command line is parsed;
 * takeRegionsFrom then adds those of a measurement set, and givenRegions turns the whole list into
 * pixels. That order matters, since givenRegions sees just what has been appended by then. The
 * remaining functions describe a placed region for a report.
 */
#include "irtemp_cli/regions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/measurement_set.h"

#include "irtemp_cli/command_line.h"

namespace irtemp::cli {

const char* const REGION_DEFINITIONS =
    "Pixels: pixel (x, y) has its centre at the point (x, y); x runs from 0 to 159 left to right, y from 0 to "
    "119 top to bottom. A shape holds the pixels whose centres it holds.\n"
    "  --rect X,Y,W,H          the pixels with X <= x < X+W and Y <= y < Y+H (whole numbers, W and H at least "
    "1)\n"
    "  --ellipse CX,CY,RX,RY   the pixels with ((x-CX)/RX)^2 + ((y-CY)/RY)^2 <= 1 (real numbers, RX and RY "
    "greater than 0)\n"
    "  --polygon X1,Y1,X2,Y2,X3,Y3[,...]\n"
    "                          the pixels whose centre lies inside by the even-odd rule; a centre exactly on an "
    "edge belongs to it (at least 3 vertices, real numbers)\n"
    "Each option may be given any number of times. A region that reaches outside the frame is cut to it, and "
    "the report says so; a region without a pixel in the frame is an error.\n\n";

void addRegionsFromOption(CLI::App& command, RegionOptions& options);

// The callbacks keep a reference to options, so it must outlive the parsing of command.
void addRegionOptions(CLI::App& command, RegionOptions& options, const std::string& what) {
  const std::pair<RegionKind, const char*> kinds[] = {
      {RegionKind::Rect, "X,Y,W,H"}, {RegionKind::Ellipse, "CX,CY,RX,RY"}, {RegionKind::Polygon, "X1,Y1,X2,Y2,..."}};
  for (const auto& [kind, form] : kinds) {
    const std::string name = std::string("--") + regionKindName(kind);
    // The callback runs long after this loop and its local table are gone, so it captures this
    // copy by value.
    const RegionKind k = kind;
    // Each occurrence is taken as it is parsed, so that the regions keep
    // the order of the command line across the three options.
    command
        .add_option_function<std::string>(
            name, [&options, k](const std::string& text) { options.given.emplace_back(k, text); },
            std::string(kind == RegionKind::Rect      ? "a rectangle"
                        : kind == RegionKind::Ellipse ? "an ellipse"
                                                      : "a polygon") +
                " to " + what + " (repeatable; see below)")
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name(form)
        ->group("Regions");
  }
  addRegionsFromOption(command, options);
}

// Binds the path alone; the file is opened later by takeRegionsFrom, once parsing has filled
// setPath.
void addRegionsFromOption(CLI::App& command, RegionOptions& options) {
  command
      .add_option("--regions-from", options.setPath,
                  "a measurement set (PICTURE.irtemp.json): its regions and spots too (see irtemp report --help)")
      ->type_name("FILE.json")
      ->group("Regions");
}

// Appends to options.given, so a second call with the same options would add the set's regions
// twice.
SetRegions takeRegionsFrom(RegionOptions& options, bool spotsAsRegions) {
  SetRegions taken;
  if (options.setPath.empty()) return taken;
  std::ifstream in(options.setPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string fault;
  // A failed open leaves the stream in its failed state through the copying above, so testing it
  // here still tells an unopened file from an empty one, which goes to the parser.
  if (!in) {
    fault = "cannot read it";
  } else {
    const common::SetReading reading = common::parseMeasurementSet(text.str());
    if (reading.error) fault = reading.error->text();
    if (reading.set) {
      for (size_t i = 0; i < reading.set->regions.size(); ++i) {
        const common::SetEntry& e = reading.set->regions[i];
        if (e.shape != "spot") {
          // The text is handed on rather than the parsed shape: givenRegions reads it again just
          // like a region of the command line.
          options.given.emplace_back(regionKind(*e.region), e.coordinates);
        } else if (spotsAsRegions) {
          // A spot at 100,50 becomes the rectangle 100,50,1,1, which holds the one pixel with 100
          // <= x < 101 and 50 <= y < 51.
          options.given.emplace_back(RegionKind::Rect, e.coordinates + ",1,1");
        } else {
          taken.spots.emplace_back(e.x, e.y);
          // Kept in step with spots, one text for each. The label is asked for by the entry's
          // place in the whole set, not by its place among the spots.
          taken.spotText.push_back(common::entryLabel(*reading.set, i) + " " + e.coordinates);
        }
      }
    }
  }
  if (!fault.empty()) {
    std::cerr << "irtemp: " << options.setPath << ": " << fault << "; measured without it\n";
    taken.bad = true;
  }
  return taken;
}

std::string GivenRegion::option() const { return std::string("--") + regionKindName(kind); }

std::string GivenRegion::label() const { return std::string(regionKindName(kind)) + " " + text; }

std::vector<GivenRegion> givenRegions(const RegionOptions& options) {
  std::vector<GivenRegion> regions;
  for (const auto& [kind, text] : options.given) {
    GivenRegion g;
    g.kind = kind;
    g.text = text;
    Result<Region> region = parseRegion(kind, text);
    // The library's message starts with the shape's name, which is the
    // option's without its dashes.
    if (!region) failUsage("--" + region.error().message);
    // The parsed shape has to be stored before regionPixels reads it from g on the next line.
    g.region = std::move(region).value();
    Result<RegionPixels> pixels = regionPixels(g.region);
    if (!pixels) failUsage(g.option() + " '" + text + "': " + pixels.error().message);
    g.pixels = std::move(pixels).value();
    regions.push_back(std::move(g));
  }
  return regions;
}

GivenRegion wholeFrameRegion() {
  GivenRegion g;
  g.kind = RegionKind::Rect;
  g.text = "0,0," + std::to_string(FRAME_WIDTH) + "," + std::to_string(FRAME_HEIGHT);
  // Shape, text and pixels are filled in by hand and must describe the same rectangle, as nothing
  // is parsed here.
  g.region = RectRegion{0, 0, FRAME_WIDTH, FRAME_HEIGHT};
  g.pixels = wholeFrame();
  return g;
}

std::string regionText(const GivenRegion& region) {
  // A rectangle is described from its parsed numbers; the other shapes fall through to the text as
  // given.
  if (const auto* r = std::get_if<RectRegion>(&region.region)) {
    return std::to_string(r->width) + " x " + std::to_string(r->height) + " at " + std::to_string(r->x) + ", " +
           std::to_string(r->y);
  }
  return region.label();
}

// Relies on the runs being ordered by row: top and bottom come from the first and last run.
// Without runs all four bounds are 0, the same as for the single pixel 0, 0, so a caller that must
// tell them apart has to look at the runs.
PixelBounds regionBounds(const RegionPixels& pixels) {
  PixelBounds b;
  if (pixels.runs.empty()) return b;
  b.top = pixels.runs.front().y;
  b.bottom = pixels.runs.back().y;
  b.left = pixels.runs.front().x;
  b.right = b.left;
  for (const PixelRun& r : pixels.runs) {
    b.left = std::min(b.left, r.x);
    // The bound is the last column inside the run: x 10 with length 5 covers 10 to 14, hence the -
    // 1.
    b.right = std::max(b.right, r.x + r.length - 1);
  }
  return b;
}

}  // namespace irtemp::cli
