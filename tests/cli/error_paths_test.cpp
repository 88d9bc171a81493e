// Every way a command can fail: one line on standard error that says why,
// a non-zero exit code, no trace lines and no output file.

#include <irtemp/irtemp.hpp>

#include "cli_fixture.h"

namespace irtemp::test {
namespace {

// Runs the command-line tool as a user would and compares exit code, standard output and standard
// error with fixed expectations. A table of failing command lines drives one test: placeholders in
// the arguments and in the expected message are replaced by the same paths, the tool runs, and a
// directory listing taken before is compared with one taken after. The later tests cover the other
// side: bounds that must be accepted, with results compared bit by bit with the library in this
// process, the ranges printed by the help, and the trace output. All of them read the files that
// CliTest provides.
struct ErrorCase {
  // Becomes the last part of the test's name and part of the output file names, so it must be
  // unique in the table and hold only letters, digits and underscores, as GoogleTest demands of
  // parameter names.
  const char* name;
  // {scene}, {sample}, {plain}, {refused}, {damaged}, {missing}, {emptydir},
  // {pipe}, {huge} and {out.EXT} stand for files of the test, here and in
  // the message.
  std::vector<std::string> args;
  // In this table 1 stands for a file that cannot be opened, read as radiometric data or written,
  // or that lacks the user data asked for. 2 stands for a command line that cannot be carried out,
  // which includes a directory without pictures and a --jpeg file that is no JPEG. A new case
  // should keep to this split, since scripts can tell the two apart only by the code.
  int exitCode;
  // Compared character for character after the placeholders are filled in, so the wording, the
  // quotes and the way numbers are printed are all pinned. The test adds the prefix and the line
  // end itself; repeating them here would make the comparison fail.
  const char* message;  // the whole line without "irtemp: " and its line end
};
// GoogleTest finds this through the type's namespace and prints the case name in failure reports.
// Without it the report would show the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Some messages hold numbers that follow from the test files. In the damaged scene the picture
// takes 1000 bytes and the directory 416, so blocks may start at 1416; a frame of 40192 bytes from
// there ends at the trailer, 41608. Its entry points to 1516 instead, so the frame would end at
// 41708, 100 bytes too far. Changing SCENE_JPEG_LENGTH changes these messages. Cases with two
// problems at once, such as RefusedFileWithABadOption, also pin which one is reported, so
// reordering the tool's checks can break them.
const ErrorCase ERROR_CASES[] = {
    // Files that cannot be used.
    {"InfoMissingFile", {"info", "{missing}"}, 1, "cannot open {missing}: No such file or directory"},
    {"SpotMissingFile", {"spot", "{missing}", "1", "1"}, 1, "cannot open {missing}: No such file or directory"},
    {"StatsMissingFile", {"stats", "{missing}"}, 1, "cannot open {missing}: No such file or directory"},
    {"ExportMissingFile", {"export", "{missing}", "-o", "{out.csv}"}, 1,
     "cannot open {missing}: No such file or directory"},
    {"SaveasMissingFile", {"saveas", "{missing}", "{out.irt}"}, 1,
     "cannot open {missing}: No such file or directory"},
    {"DirectoryWithoutPictures", {"info", "{emptydir}"}, 2,
     "{emptydir} holds no .jpg or .jpeg file (-r looks into its subdirectories)"},
    {"DirectoriesWithoutPictures", {"stats", "-r", "{emptydir}", "{emptydir}/"}, 2,
     "{emptydir} holds no .jpg or .jpeg file; {emptydir}/ holds no .jpg or .jpeg file"},
    {"Device", {"stats", "/dev/null"}, 1, "cannot open /dev/null: it is no ordinary file (a pipe, a device or a socket)"},
    // A pipe without a writer is refused at once, not waited for; a picture
    // or user data beyond what the format holds are refused before they are
    // read.
    {"InfoPipe", {"info", "{pipe}"}, 1, "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"SpotPipe", {"spot", "{pipe}", "1", "1"}, 1,
     "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"StatsPipe", {"stats", "{pipe}"}, 1, "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"ExportPipe", {"export", "{pipe}", "-o", "{out.csv}"}, 1,
     "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"SaveasPicturePipe", {"saveas", "{scene}", "{out.irt}", "--jpeg", "{pipe}"}, 1,
     "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"SaveasUserDataPipe", {"saveas", "{scene}", "{out.irt}", "--user", "{pipe}"}, 1,
     "cannot open {pipe}: it is no ordinary file (a pipe, a device or a socket)"},
    {"SaveasPictureBeyondTheFormat", {"saveas", "{scene}", "{out.irt}", "--jpeg", "{huge}"}, 1,
     "cannot open {huge}: it is larger than 2 GB, more than any radiometric file holds"},
    {"SaveasUserDataBeyondTheFormat", {"saveas", "{scene}", "{out.irt}", "--user", "{huge}"}, 1,
     "cannot open {huge}: it is larger than 2 GB, more than any radiometric file holds"},
    {"InfoNotRadiometric", {"info", "{plain}"}, 1,
     "{plain} is not a radiometric image file: a JPEG picture without measurement data"},
    {"StatsNotRadiometric", {"stats", "{plain}"}, 1,
     "{plain} is not a radiometric image file: a JPEG picture without measurement data"},
    {"SaveasNotRadiometric", {"saveas", "{plain}", "{out.irt}"}, 1,
     "{plain} is not a radiometric image file: a JPEG picture without measurement data"},
    {"NotAJpegAtAll", {"info", "{scene}.csv"}, 1,
     "{scene}.csv is not a radiometric image file: too short for a radiometric image file (4 bytes)"},
    {"InfoDamaged", {"info", "{damaged}"}, 1,
     "{damaged} is damaged (radiometric block): the radiometric block of entry 1 at 1516 (40192 bytes) does not "
     "lie between the end of the block directory (1416) and the trailer (41608)"},
    {"ExportDamaged", {"export", "{damaged}", "-o", "{out.csv}"}, 1,
     "{damaged} is damaged (radiometric block): the radiometric block of entry 1 at 1516 (40192 bytes) does not "
     "lie between the end of the block directory (1416) and the trailer (41608)"},
    // Pixels and rectangles outside the frame.
    {"PixelRightOfFrame", {"spot", "{scene}", "160", "0"}, 2,
     "pixel (160, 0) lies outside the 160 x 120 frame (x 0 to 159, y 0 to 119)"},
    {"PixelBelowFrame", {"spot", "{scene}", "0", "120"}, 2,
     "pixel (0, 120) lies outside the 160 x 120 frame (x 0 to 159, y 0 to 119)"},
    {"PixelNegative", {"spot", "{scene}", "-1", "5"}, 2,
     "pixel (-1, 5) lies outside the 160 x 120 frame (x 0 to 159, y 0 to 119)"},
    {"PixelWithoutY", {"spot", "{scene}", "5"}, 2, "spot: give a pixel X Y, or --ad N"},
    {"PixelAndAd", {"spot", "{scene}", "5", "5", "--ad", "100"}, 2, "spot: give either a pixel X Y or --ad N, not both"},
    {"PixelNotANumber", {"spot", "{scene}", "five", "5"}, 2, "Could not convert: X = five"},
    {"AdTooLarge", {"spot", "{scene}", "--ad", "65536"}, 2, "--ad: Value 65536 not in range 0 to 65535"},
    {"RectOutside", {"stats", "{scene}", "--rect", "0,120,1,1"}, 2,
     "--rect '0,120,1,1': rectangle 0,120,1,1 lies outside the frame (x 0 to 159, y 0 to 119)"},
    {"RectLeftOfFrame", {"stats", "{scene}", "--rect=-5,0,5,5"}, 2,
     "--rect '-5,0,5,5': rectangle -5,0,5,5 lies outside the frame (x 0 to 159, y 0 to 119)"},
    {"RectEmpty", {"stats", "{scene}", "--rect", "0,0,0,5"}, 2, "--rect '0,0,0,5': width and height must be at least 1"},
    {"RectThreeNumbers", {"stats", "{scene}", "--rect", "1,2,3"}, 2,
     "--rect '1,2,3': 3 numbers; expected X,Y,W,H: four whole numbers, W and H at least 1"},
    {"RectNotNumbers", {"stats", "{scene}", "--rect", "a,b,c,d"}, 2,
     "--rect 'a,b,c,d': 'a' is not a whole number; expected X,Y,W,H: four whole numbers, W and H at least 1"},
    {"RectFraction", {"stats", "{scene}", "--rect", "1.5,2,3,4"}, 2,
     "--rect '1.5,2,3,4': '1.5' is not a whole number; expected X,Y,W,H: four whole numbers, W and H at least 1"},
    // Regions and figures the library refuses: the option, what is wrong,
    // what it accepts; nothing written (not even the summary).
    {"PolygonTwoVertices", {"stats", "{scene}", "--polygon", "1,1,5,5"}, 2,
     "--polygon '1,1,5,5': 2 vertices; expected X1,Y1,X2,Y2,X3,Y3[,...]: at least three vertices of two real "
     "numbers each"},
    {"PolygonOddCount", {"stats", "{scene}", "--rect", "1,1,5,5", "--polygon", "1,1,5,5,3", "--summary", "{out.csv}"},
     2,
     "--polygon '1,1,5,5,3': 5 numbers, which is not a whole number of vertices; expected X1,Y1,X2,Y2,X3,Y3[,...]: "
     "at least three vertices of two real numbers each"},
    {"PolygonInfinite", {"stats", "{scene}", "--polygon", "1,1,1e999,5,3,3"}, 2,
     "--polygon '1,1,1e999,5,3,3': '1e999' is not a finite number; expected X1,Y1,X2,Y2,X3,Y3[,...]: at least "
     "three vertices of two real numbers each"},
    {"PolygonOutside", {"stats", "{scene}", "--polygon", "200,1,250,1,220,30"}, 2,
     "--polygon '200,1,250,1,220,30': polygon with 3 vertices lies outside the frame (x 0 to 159, y 0 to 119)"},
    {"EllipseZeroRadius", {"stats", "{scene}", "--ellipse", "80,60,0,5", "--summary", "{out.csv}"}, 2,
     "--ellipse '80,60,0,5': the radii RX and RY must be greater than 0"},
    {"EllipseNegativeRadius", {"stats", "{scene}", "--ellipse", "80,60,5,-1"}, 2,
     "--ellipse '80,60,5,-1': the radii RX and RY must be greater than 0"},
    {"EllipseNotANumber", {"stats", "{scene}", "--ellipse", "80,sixty,5,5"}, 2,
     "--ellipse '80,sixty,5,5': 'sixty' is not a number; expected CX,CY,RX,RY: four real numbers, the radii "
     "greater than 0"},
    {"EllipseNaN", {"stats", "{scene}", "--ellipse", "nan,60,5,5"}, 2,
     "--ellipse 'nan,60,5,5': 'nan' is not a finite number; expected CX,CY,RX,RY: four real numbers, the radii "
     "greater than 0"},
    {"EllipseOutside", {"stats", "{scene}", "--ellipse", "300,60,5,5"}, 2,
     "--ellipse '300,60,5,5': ellipse 300,60,5,5 lies outside the frame (x 0 to 159, y 0 to 119)"},
    {"EllipseBetweenPixelCentres", {"stats", "{scene}", "--ellipse", "10.5,10.5,0.2,0.2"}, 2,
     "--ellipse '10.5,10.5,0.2,0.2': ellipse 10.5,10.5,0.2,0.2 holds no pixel centre (pixel centres lie at whole "
     "coordinates; the frame has x 0 to 159, y 0 to 119)"},
    {"MarkedEllipseOutside", {"export", "{scene}", "-o", "{out.png}", "--mark", "--ellipse", "300,60,5,5"}, 2,
     "--ellipse '300,60,5,5': ellipse 300,60,5,5 lies outside the frame (x 0 to 159, y 0 to 119)"},
    {"ProfilePointOutside", {"profile", "{scene}", "0,0", "160,5"}, 2,
     "line point (160, 5) lies outside the frame (x 0 to 159, y 0 to 119); both points of a line lie inside it"},
    {"ProfilePointNegative", {"profile", "{scene}", "10,10", "-1,5"}, 2,
     "line point (-1, 5) lies outside the frame (x 0 to 159, y 0 to 119); both points of a line lie inside it"},
    {"ProfileNotANumber", {"profile", "{scene}", "a,b", "1,1"}, 2,
     "profile: line 'a,b 1,1': 'a' is not a whole number; expected X1,Y1 X2,Y2 (or X1,Y1,X2,Y2): two points of "
     "two whole numbers each"},
    {"ProfileFraction", {"profile", "{scene}", "1.5,2", "3,4"}, 2,
     "profile: line '1.5,2 3,4': '1.5' is not a whole number; expected X1,Y1 X2,Y2 (or X1,Y1,X2,Y2): two points "
     "of two whole numbers each"},
    {"HistogramNoBins", {"stats", "{scene}", "--histogram", "0"}, 2,
     "--histogram '0': a histogram of 0 bins: the number of bins runs from 1 to 10000"},
    {"HistogramTooManyBins", {"stats", "{scene}", "--histogram", "10001", "--summary", "{out.csv}"}, 2,
     "--histogram '10001': a histogram of 10001 bins: the number of bins runs from 1 to 10000"},
    {"HistogramBinsNotANumber", {"stats", "{scene}", "--histogram", "ten"}, 2,
     "--histogram 'ten': 'ten' is not a whole number of bins; give BINS, a whole number from 1 to 10000, or "
     "BINS:LO:HI with LO below HI in degrees C"},
    {"HistogramRangeReversed", {"stats", "{scene}", "--histogram", "10:40:20"}, 2,
     "--histogram '10:40:20': histogram range 40 to 20: the range needs finite ends with LO below HI"},
    {"HistogramOneEnd", {"stats", "{scene}", "--histogram", "10:40", "--unit", "F"}, 2,
     "--histogram '10:40': give BINS, a whole number from 1 to 10000, or BINS:LO:HI with LO below HI in degrees F"},
    {"PercentileAbove100", {"stats", "{scene}", "--percentiles", "5,101"}, 2,
     "--percentiles '5,101': percentile 101: percentiles run from 0 to 100"},
    {"PercentileNotANumber", {"stats", "{scene}", "--percentiles", "5,x"}, 2,
     "--percentiles '5,x': 'x' is not a number; give per cents from 0 to 100 separated by commas, e.g. 5,50,95"},
    {"ThresholdNotANumber", {"stats", "{scene}", "--above", "hot"}, 2,
     "--above 'hot': give a temperature in degrees C, a finite number"},
    {"ThresholdInfinite", {"stats", "{scene}", "--below=-inf"}, 2,
     "--below '-inf': give a temperature in degrees C, a finite number"},
    {"IsothermReversed", {"export", "{scene}", "-o", "{out.png}", "--isotherm", "40:30"}, 2,
     "--isotherm '40:30': isotherm 40 to 30: the band needs finite ends with LO at most HI"},
    {"IsothermOneNumber", {"export", "{scene}", "-o", "{out.png}", "--isotherm", "30"}, 2,
     "--isotherm '30': expected LO:HI in degrees C, e.g. 30:40"},
    {"IsothermOverAnotherPalette", {"export", "{scene}", "-o", "{out.png}", "--isotherm", "30:40", "--palette",
                                    "iron"},
     2, "--isotherm '30:40' paints over the grey palette: leave out --palette iron"},
    {"SpotOutside", {"export", "{scene}", "-o", "{out.png}", "--mark", "--spot", "160,0"}, 2,
     "--spot '160,0': pixel (160, 0) lies outside the 160 x 120 frame (x 0 to 159, y 0 to 119)"},
    {"SpotNotAPixel", {"export", "{scene}", "-o", "{out.png}", "--mark", "--spot", "1,2,3"}, 2,
     "--spot '1,2,3': expected X,Y, two whole numbers"},
    {"RegionWithoutMark", {"export", "{scene}", "-o", "{out.png}", "--ellipse", "80,60,5,5"}, 2,
     "--ellipse is drawn by --mark: give --mark as well"},
    {"RegionOnCsv", {"export", "{scene}", "-o", "{out.csv}", "--rect", "1,1,5,5"}, 2,
     "--rect marks a region on a .png output (with --mark); stats measures regions"},
    {"MarkOnTiff", {"export", "{scene}", "-o", "{out.tiff}", "--mark"}, 2, "--mark applies to a .png output only"},
    {"IsothermOnCsv", {"export", "{scene}", "-o", "{out.csv}", "--isotherm", "30:40"}, 2,
     "--isotherm applies to a .png output only"},
    {"PlaceholderOnPng", {"export", "{scene}", "-o", "{out.png}", "--placeholder"}, 2,
     "--placeholder applies to .csv and .tiff outputs only"},
    {"JsonAndCsv", {"stats", "{scene}", "--json", "--csv"}, 2, "--json and --csv: give one of them"},
    {"SpotJsonAndCsv", {"spot", "{scene}", "1", "1", "--csv", "--json"}, 2, "--json and --csv: give one of them"},
    {"FrameAndAllFrames", {"stats", "{scene}", "--frame", "1", "--all-frames"}, 2,
     "--frame 1 and --all-frames: give one of them"},
    {"AllFramesToStandardOutput", {"export", "{scene}", "-o", "-", "--all-frames"}, 2,
     "--all-frames writes a file per frame: give a directory with -o, not -"},
    // Measurement parameters outside the library's ranges, named with the range.
    {"EmissivityZero", {"spot", "{scene}", "1", "1", "--emissivity", "0"}, 2,
     "--emissivity 0 is outside the accepted range 0.001 to below 1.001"},
    {"EmissivityJustAbove", {"stats", "{scene}", "--emissivity", "1.001"}, 2,
     "--emissivity 1.001 is outside the accepted range 0.001 to below 1.001"},
    {"EmissivityLarge", {"export", "{scene}", "-o", "{out.csv}", "--emissivity", "1.5"}, 2,
     "--emissivity 1.5 is outside the accepted range 0.001 to below 1.001"},
    {"DistanceNegative", {"spot", "{scene}", "--ad", "20000", "--distance", "-1"}, 2,
     "--distance -1 m is outside the accepted range 0 to 100000 m"},
    {"DistanceJustAbove", {"spot", "{scene}", "--ad", "20000", "--distance", "100000.01"}, 2,
     "--distance 100000.01 m is outside the accepted range 0 to 100000 m"},
    {"OffsetAbove", {"spot", "{scene}", "--ad", "20000", "--offset", "100.01"}, 2,
     "--offset 100.01 \u00b0C is outside the accepted range -100.001 to 100.001 \u00b0C"},
    {"OffsetBelow", {"spot", "{scene}", "--ad", "20000", "--offset=-100.01"}, 2,
     "--offset -100.01 \u00b0C is outside the accepted range -100.001 to 100.001 \u00b0C"},
    {"HumidityInPerCent", {"spot", "{scene}", "--ad", "20000", "--humidity", "60"}, 2,
     "--humidity 60 is outside the accepted range 0 to 1 (a fraction: 60 % is 0.6)"},
    {"HumidityJustAboveOne", {"stats", "{scene}", "--humidity", "1.01"}, 2,
     "--humidity 1.01 is outside the accepted range 0 to 1 (a fraction: 1.01 % is 0.0101)"},
    {"HumidityPerCentAbove", {"spot", "{scene}", "--ad", "20000", "--humidity", "150%"}, 2,
     "--humidity 150% (1.5) is outside the accepted range 0 to 1"},
    {"HumidityPerCentNotANumber", {"spot", "{scene}", "--ad", "20000", "--humidity", "%"}, 2,
     "--humidity: '%' is not a number (accepted: 0 to 1, or per cent)"},
    {"ReflectedBelowAbsoluteZero", {"stats", "{scene}", "--reflected=-273.2"}, 2,
     "--reflected -273.2 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
    {"HumidityNegative", {"stats", "{scene}", "--humidity=-0.1"}, 2,
     "--humidity -0.1 is outside the accepted range 0 to 1"},
    {"AmbientBelowAbsoluteZero", {"spot", "{scene}", "--ad", "20000", "--ambient=-300"}, 2,
     "--ambient -300 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
    {"ReflectedAboveTheRange", {"export", "{scene}", "-o", "{out.png}", "--reflected", "4000.5"}, 2,
     "--reflected 4000.5 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
    {"EmissivityNotANumber", {"spot", "{scene}", "--ad", "20000", "--emissivity", "nan"}, 2,
     "--emissivity: 'nan' is not a number (accepted: 0.001 to below 1.001, or per cent)"},
    // Emissivity, a fraction like the humidity, is taken in per cent too.
    {"EmissivityInPerCent", {"spot", "{scene}", "--ad", "20000", "--emissivity", "95"}, 2,
     "--emissivity 95 is outside the accepted range 0.001 to below 1.001 (a fraction: 95 % is 0.95)"},
    {"EmissivityPerCentAbove", {"stats", "{scene}", "--emissivity", "150%"}, 2,
     "--emissivity 150% (1.5) is outside the accepted range 0.001 to below 1.001"},
    {"AmbientNotANumber", {"spot", "{scene}", "--ad", "20000", "--ambient", "warm"}, 2,
     "--ambient: 'warm' is not a number (accepted: -273.15 to 4000 \u00b0C)"},
    {"HumidityInfinite", {"stats", "{scene}", "--humidity", "inf"}, 2,
     "--humidity: 'inf' is not a number (accepted: 0 to 1, or per cent)"},
    {"ReflectedBeyondFloat", {"stats", "{scene}", "--reflected", "1e39"}, 2,
     "--reflected 1e39 \u00b0C is outside the accepted range -273.15 to 4000 \u00b0C"},
    {"RefusedFileWithABadOption", {"stats", "{refused}", "--ambient", "warm"}, 2,
     "--ambient: 'warm' is not a number (accepted: -273.15 to 4000 \u00b0C)"},
    // Export options.
    {"ExportUnknownExtension", {"export", "{scene}", "-o", "{out.bmp}"}, 2,
     "-o {out.bmp}: the extension must be .csv, .tiff (.tif) or .png"},
    {"ExportNoOutput", {"export", "{scene}"}, 2, "--output is required"},
    {"PaletteForCsv", {"export", "{scene}", "-o", "{out.csv}", "--palette", "grey"}, 2,
     "--palette applies to a .png output only"},
    {"RangeForTiff", {"export", "{scene}", "-o", "{out.tiff}", "--range", "0:1"}, 2,
     "--range applies to a .png output only"},
    {"UnknownPalette", {"export", "{scene}", "-o", "{out.png}", "--palette", "jet"}, 2,
     "--palette 'jet': choose one of iron, rainbow, grey"},
    {"RangeEmpty", {"export", "{scene}", "-o", "{out.png}", "--range", "5:5"}, 2, "--range '5:5': LO must be below HI"},
    {"RangeReversed", {"export", "{scene}", "-o", "{out.png}", "--range", "40:-20"}, 2,
     "--range '40:-20': LO must be below HI"},
    {"RangeOneNumber", {"export", "{scene}", "-o", "{out.png}", "--range", "40"}, 2,
     "--range '40': expected LO:HI in degrees C, e.g. 20:40"},
    {"ScaleZero", {"export", "{scene}", "-o", "{out.png}", "--scale", "0"}, 2,
     "--scale 0: give a whole number from 1 to 16 (pixels per frame pixel)"},
    {"ScaleFraction", {"export", "{scene}", "-o", "{out.png}", "--scale", "2.5"}, 2,
     "--scale 2.5: give a whole number from 1 to 16 (pixels per frame pixel)"},
    {"ScaleForCsv", {"export", "{scene}", "-o", "{out.csv}", "--scale", "2"}, 2, "--scale applies to a .png output only"},
    {"UnknownUnit", {"stats", "{scene}", "--unit", "R"}, 2, "--unit 'R': give C, F or K"},
    {"RangeInFahrenheit", {"export", "{scene}", "-o", "{out.png}", "--unit", "F", "--range", "hot"}, 2,
     "--range 'hot': expected LO:HI in degrees F, e.g. 20:40"},
    {"UnknownFormat", {"export", "{scene}", "-o", "{out.csv}", "--format", "bmp"}, 2, "--format bmp: give csv, tiff or png"},
    {"FormatAgainstExtension", {"export", "{scene}", "-o", "{out.csv}", "--format", "png"}, 2,
     "--format png does not match -o {out.csv}"},
    {"StdoutWithoutFormat", {"export", "{scene}", "-o", "-"}, 2,
     "-o -: standard output takes --format csv, tiff or png"},
    {"StdoutForTwoFiles", {"export", "{scene}", "{sample}", "-o", "-", "--format", "csv"}, 2,
     "-o - writes one file to standard output: give one FILE"},
    {"DirectoryWithoutFormat", {"export", "{scene}", "{sample}", "-o", "{out.dir}"}, 2,
     "-o {out.dir}: a directory takes --format csv, tiff or png"},
    {"TwoInputsOnOneOutput", {"export", "{scene}", "{emptydir}/../scene.irt", "-o", "{out.dir}", "--format", "csv"}, 2,
     "{scene} and {emptydir}/../scene.irt would both be written to {out.dir}/scene.csv"},
    {"FrameOutsideTheFile", {"spot", "{scene}", "1", "1", "--frame", "1"}, 2, "--frame 1: the file holds 1 frame (0)"},
    {"FrameNotANumber", {"stats", "{scene}", "--frame", "last"}, 2, "--frame last: give a whole number from 0"},
    {"FrameNegative", {"export", "{scene}", "-o", "{out.csv}", "--frame=-1"}, 2, "--frame -1: give a whole number from 0"},
    {"JobsZero", {"stats", "{scene}", "--jobs", "0"}, 2, "--jobs 0: give a whole number from 1 to 1024"},
    {"JobsNotANumber", {"info", "{scene}", "--jobs", "all"}, 2, "--jobs all: give a whole number from 1 to 1024"},
    {"UserDataOfTwoFiles", {"info", "{scene}", "{sample}", "--user-data", "{out.irt}"}, 2,
     "--user-data writes the user data of one file: give one FILE"},
    {"UserDataOfAFileWithout", {"info", "{scene}", "--user-data", "{out.irt}"}, 1, "{scene} holds no user data"},
    {"OutputDirectoryMissing", {"export", "{scene}", "-o", "{missing}/x.png"}, 1,
     "cannot write {missing}/x.png: No such file or directory"},
    {"CsvDirectoryMissing", {"export", "{scene}", "-o", "{missing}/x.csv"}, 1,
     "cannot write {missing}/x.csv: No such file or directory"},
    {"TiffDirectoryMissing", {"export", "{scene}", "-o", "{missing}/x.tiff"}, 1,
     "cannot write {missing}/x.tiff: No such file or directory"},
    // Outputs that cannot be written are refused before any file is read:
    // no report comes before the line.
    {"SummaryDirectoryMissing", {"stats", "{scene}", "--summary", "{missing}/s.csv"}, 1,
     "cannot write {missing}/s.csv: No such file or directory"},
    {"SummaryOnADirectory", {"stats", "{scene}", "{sample}", "--summary", "{emptydir}"}, 1,
     "cannot write {emptydir}: it is a directory"},
    {"UserDataDirectoryMissing", {"info", "{scene}", "--user-data", "{missing}/u.bin"}, 1,
     "cannot write {missing}/u.bin: No such file or directory"},
    // saveas.
    {"SaveasPictureMissing", {"saveas", "{scene}", "{out.irt}", "--jpeg", "{missing}"}, 1,
     "cannot open {missing}: No such file or directory"},
    {"SaveasPictureNotJpeg", {"saveas", "{scene}", "{out.irt}", "--jpeg", "{scene}.csv"}, 2,
     "--jpeg {scene}.csv is not a JPEG picture (it does not start with FF D8)"},
    {"SaveasUserDataMissing", {"saveas", "{scene}", "{out.irt}", "--user", "{missing}"}, 1,
     "cannot open {missing}: No such file or directory"},
    {"SaveasTargetDirectoryMissing", {"saveas", "{scene}", "{missing}/x.irt"}, 1,
     "cannot write {missing}/x.irt: No such file or directory"},
    {"SaveasEmissivityNotStorable", {"saveas", "{scene}", "{out.irt}", "--emissivity", "0.955"}, 2,
     "emissivity 0.955 cannot be stored in the parameter block, which holds whole hundredths from 0 to 2.55"},
    {"SaveasDistanceNotStorable", {"saveas", "{scene}", "{out.irt}", "--distance", "2.5"}, 2,
     "distance 2.5 cannot be stored in the parameter block, which holds whole metres from 0 to 65535"},
    // A value that cannot be stored is told before a picture or user data that cannot be used.
    {"SaveasNotStorableBeforeAMissingPicture",
     {"saveas", "{scene}", "{out.irt}", "--emissivity", "0.955", "--jpeg", "{missing}"}, 2,
     "emissivity 0.955 cannot be stored in the parameter block, which holds whole hundredths from 0 to 2.55"},
    {"SaveasNotStorableBeforeAPictureThatIsNoJpeg",
     {"saveas", "{scene}", "{out.irt}", "--distance", "2.5", "--jpeg", "{scene}.csv"}, 2,
     "distance 2.5 cannot be stored in the parameter block, which holds whole metres from 0 to 65535"},
    {"SaveasNotStorableBeforeMissingUserData",
     {"saveas", "{scene}", "{out.irt}", "--emissivity", "0.955", "--user", "{missing}"}, 2,
     "emissivity 0.955 cannot be stored in the parameter block, which holds whole hundredths from 0 to 2.55"},
    {"SaveasEmissivityOutOfRange", {"saveas", "{scene}", "{out.irt}", "--emissivity", "1.5"}, 2,
     "--emissivity 1.5 is outside the accepted range 0.001 to below 1.001"},
    {"SaveasUserDataAndNote", {"saveas", "{scene}", "{out.irt}", "--user", "{scene}", "--note", "roof"}, 2,
     "--user and --note: give one of them"},
    // The command line itself.
    {"NoCommand", {}, 2, "give a command: info, spot, stats, profile, export, saveas, report or view (irtemp --help tells more)"},
    {"UnknownCommand", {"measure", "{scene}"}, 2,
     "unknown command 'measure': give one of info, spot, stats, profile, export, saveas, report or view (irtemp --help tells "
     "more)"},
    {"CommandMisspelt", {"stast", "{scene}"}, 2,
     "unknown command 'stast' (did you mean stats?): give one of info, spot, stats, profile, export, saveas, report or view "
     "(irtemp --help tells more)"},
    {"UnknownCommandAfterTrace", {"--trace", "statistics", "{scene}"}, 2,
     "unknown command 'statistics': give one of info, spot, stats, profile, export, saveas, report or view (irtemp --help tells "
     "more)"},
    // Unknown options: the nearest option of the command, if one is near.
    {"UnknownOption", {"info", "{scene}", "--colour"}, 2,
     "info: unknown option --colour (irtemp info --help lists what it takes)"},
    {"OptionLongerThanItsName", {"stats", "{scene}", "--rectangle", "1,2,3,4"}, 2,
     "stats: unknown option --rectangle: did you mean --rect? (irtemp stats --help lists what it takes)"},
    {"OptionMisspelt", {"spot", "{scene}", "1", "1", "--emisivity", "0.9"}, 2,
     "spot: unknown option --emisivity: did you mean --emissivity? (irtemp spot --help lists what it takes)"},
    {"OptionMisspeltWithItsValue", {"export", "{scene}", "-o", "{out.png}", "--pallete=grey"}, 2,
     "export: unknown option --pallete: did you mean --palette? (irtemp export --help lists what it takes)"},
    {"OptionLettersSwapped", {"stats", "{scene}", "--sumamry", "{out.csv}"}, 2,
     "stats: unknown option --sumamry: did you mean --summary? (irtemp stats --help lists what it takes)"},
    {"ArgumentTooMany", {"profile", "{scene}", "1,1", "2,2", "3,3"}, 2,
     "profile: unexpected argument '3,3' (irtemp profile --help lists what it takes)"},
    {"MeasurementOptionOnInfo", {"info", "{scene}", "--emissivity", "0.5"}, 2,
     "info takes no measurement options (--emissivity): it shows the file's own parameters; spot, stats and "
     "export measure with other values"},
    {"HumidityOnInfo", {"info", "{scene}", "--humidity=60%"}, 2,
     "info takes no measurement options (--humidity): it shows the file's own parameters; spot, stats and "
     "export measure with other values"},
    {"InfoWithoutFile", {"info"}, 2, "FILE is required"},
};

// WithParamInterface adds GetParam() to the file fixture, so one test body runs once for each row
// of the table. The rows share the files of the fixture, which is why a case must leave them as
// they were: a changed scene would alter the outcome of the cases after it.
class CliErrorPath : public CliTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // The placeholders of the table: the test files, and outputs in the test
  // directory named after the case.
  std::string substitute(std::string text) const {
    // Both the arguments and the expected message go through this list, so a path in an error line
    // matches exactly what the tool was given. {missing} must stay a name that nothing creates:
    // the cases use it both as a file that cannot be opened and as a directory that cannot be
    // written into. Each key ends with its closing brace, so no key is the beginning of another.
    std::vector<std::pair<std::string, std::string>> names = {
        {"{scene}", scene()},   {"{sample}", sample()},         {"{plain}", plainJpeg()},
        {"{refused}", sceneWithRefusedOffset()}, {"{damaged}", damagedScene()},
        {"{missing}", path("missing")},          {"{emptydir}", emptyDir()},
        {"{pipe}", pipe()},                      {"{huge}", hugeFile()}};
    // Output names for every extension the table uses. The last one, dir, serves as an output
    // directory: it is not created here, so a case can also show that the tool did not create it
    // before refusing.
    for (const char* ext : {"csv", "tiff", "png", "bmp", "irt", "dir"}) {
      // For the case RangeEmpty, {out.png} becomes out-RangeEmpty.png in the test directory. The
      // name comes from GetParam(), so this function can only be called while a parameterized test
      // is running.
      names.push_back({std::string("{out.") + ext + "}", path(std::string("out-") + GetParam().name + "." + ext)});
    }
    // A text without any placeholder passes through unchanged, so plain arguments such as "--rect"
    // need no special treatment.
    for (const auto& [from, to] : names) {
      // Searches again from the start after each replacement, so a placeholder that occurs twice
      // is replaced twice, as {emptydir} is in the message of DirectoriesWithoutPictures. The loop
      // ends only because the inserted path does not contain the placeholder itself; a test file
      // with such a name would keep it running for ever.
      for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    }
    return text;
  }
};

// The checks are EXPECT and not ASSERT, so a failing case shows its exit code, its output and any
// leftover file in one report.
TEST_P(CliErrorPath, FailsWithOneClearLine) {
  // The length and the start of the small file written next both matter. NotAJpegAtAll expects "(4
  // bytes)" in its message, which is '1', ',', '2' and the line end, and SaveasPictureNotJpeg
  // needs a file that does not start with FF D8. It is written for every case, so each one can run
  // alone or in any order.
  const ErrorCase& c = GetParam();
  // {scene}.csv must exist for the case of a picture that is no JPEG.
  writeBytes(scene() + ".csv", {'1', ',', '2', '\n'});
  std::vector<std::string> args;
  // substitute takes its text by value, so the table row keeps its placeholders and the shared
  // table is never changed.
  for (const std::string& a : c.args) args.push_back(substitute(a));
  // Taken after the small .csv file is written and before the tool runs. Earlier, that file would
  // count as something the tool left behind; later, a real leftover would already be in the list
  // and go unnoticed.
  const std::vector<std::string> before = namesIn(dir());
  const ToolRun run = runTool(args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  // Comparing the whole stream, not searching in it, is what proves that there is a single line: a
  // second message, a usage text or a trace line from the library would each make the strings
  // differ.
  EXPECT_EQ(run.err, "irtemp: " + substitute(c.message) + "\n");
  // Many cases name a sound scene and fail on a later argument, so this also shows that no part of
  // a report was printed before the error was found. PolygonOddCount, for example, gives a valid
  // rectangle ahead of the bad polygon.
  EXPECT_EQ(run.out, "");
  // Nothing is left behind anywhere in the directory: no output (each case
  // names its own, so none is there before) and no temporary file either.
  EXPECT_EQ(namesIn(dir()), before);
}

// The last argument turns the case name into the test name, as in
// Cases/CliErrorPath.FailsWithOneClearLine/RectEmpty, so a single row can be run with a filter.
// Without it the rows would be numbered, and inserting one would shift the names of all that
// follow.
INSTANTIATE_TEST_SUITE_P(Cases, CliErrorPath, ::testing::ValuesIn(ERROR_CASES),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// One option with a value that the tool must take. The option keeps its leading dashes, because it
// is passed to the tool and to the reference as it stands.
struct AcceptedCase {
  const char* option;
  const char* value;
  // Needed for per cent values: ReferenceFile::applyOptions takes plain numbers only, so "95%" is
  // paired with "0.95". While it is null, the reference gets the same text as the tool.
  const char* fraction = nullptr;  // the value as the reference takes it, when it differs
};
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.option << " " << c.value; }

// A fixture of its own, because a parameterized suite has one parameter type and these cases carry
// an AcceptedCase. It needs no placeholders: the test passes the scene's path directly.
class CliAcceptedBound : public CliTest, public ::testing::WithParamInterface<AcceptedCase> {};

// The bounds as the calculator tests them: the floats nearest to 0.001,
// -100.001 and 100.001 lie inside; 1.0009999 lies below 1.001.
TEST_P(CliAcceptedBound, ValuesAtTheBoundsAreApplied) {
  // AD 20000 lies in the middle of the scene's curve, which runs from 10000 to 30000, so the
  // conversion itself gives no reason to fail and a refusal points to the option. Option and value
  // are passed as two arguments, so "-100.001" must be read as the value of --offset and not as an
  // option of its own.
  const AcceptedCase& c = GetParam();
  const ToolRun run = runTool({"spot", scene(), "--ad", "20000", "--json", c.option, c.value});
  // An ASSERT, because a refused command has no JSON on its standard output; going on would only
  // add a parse error to the real cause, which is printed here from standard error.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Opened afresh for each case, so the parameters start from those stored in the file and no
  // option of an earlier case remains set.
  ReferenceFile ref(scene());
  ref.applyOptions({c.option, c.fraction != nullptr ? c.fraction : c.value});
  // Compares the bits of the two floats, with no tolerance. An exit code of 0 alone would not show
  // that the value was applied; this shows that it reached the calculator unrounded, and that the
  // JSON prints enough digits for the float to be read back exactly.
  EXPECT_EQ(bitsOf(parseJson(run.out).at("temperature").get<float>()), bitsOf(ref.spotTemp(20000)));
}

// 1.0009999 is chosen for its float. Above 1 the floats are 2^-23 apart: 1.0009999 rounds to 1 +
// 8388 steps and 1.001 to 1 + 8389 steps, so this is the last float below the bound, and the case
// EmissivityJustAbove covers the first one refused. The per cent values show that the division by
// 100 ends at the same float as the plain fraction: "0.1%" has to arrive exactly at the lower
// bound 0.001, not just under it.
INSTANTIATE_TEST_SUITE_P(Bounds, CliAcceptedBound,
                         ::testing::Values(AcceptedCase{"--emissivity", "0.001"}, AcceptedCase{"--emissivity", "1"},
                                           AcceptedCase{"--emissivity", "1.0009999"},
                                           AcceptedCase{"--distance", "0"}, AcceptedCase{"--distance", "100000"},
                                           AcceptedCase{"--offset", "-100.001"}, AcceptedCase{"--offset", "100.001"},
                                           AcceptedCase{"--emissivity", "95%", "0.95"},
                                           AcceptedCase{"--emissivity", "0.1%", "0.001"},
                                           AcceptedCase{"--humidity", "60%", "0.6"}),
                         [](const ::testing::TestParamInfo<AcceptedCase>& info) {
                           // "--offset", "-100.001" becomes offset_minus100_001.
                           std::string name = std::string(info.param.option + 2) + "_";
                           // GoogleTest accepts only letters, digits and underscores in a name, so
                           // the signs are spelt out instead of dropped. Dropping them could make
                           // two cases equal: "--offset" with -100.001 and with 100.001 would
                           // share one name, and duplicate names are refused.
                           for (const char* c = info.param.value; *c != '\0'; ++c) {
                             // Every branch makes a std::string, because the branches of a
                             // conditional expression need a common type and the last one builds
                             // its text from a single character. "95%" becomes 95percent.
                             name += *c == '-'   ? std::string("minus")
                                     : *c == '.' ? std::string("_")
                                     : *c == '%' ? std::string("percent")
                                                 : std::string(1, *c);
                           }
                           return name;
                         });

using CliHelpRange = CliTest;

// Each option's help shows the library's accepted range, the options in the
// library's order; every bound shown is taken by the tool, but one marked
// "below" or "above", which is refused.
TEST_F(CliHelpRange, EveryBoundShownIsAcceptedOrSaidNotToBe) {
  // The ranges are read from the help text and not written down here, so a changed range is
  // followed automatically, and the test fails when the help and the checks of the tool disagree.
  const ToolRun help = runTool({"spot", "--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err;
  // Holds where the previous option was found. Each position must be greater than the one before,
  // which checks the order without listing the options here.
  size_t previous = 0;
  for (const Parameter parameter : PARAMETER_ORDER) {
    const std::string option = std::string("--") + parameterName(parameter);
    SCOPED_TRACE(option);
    // The spaces on both sides keep the search to an option's own entry: an option named inside a
    // sentence with one space before it, or a longer option that starts with the same letters,
    // does not match.
    const size_t at = help.out.find("  " + option + " ");
    ASSERT_NE(at, std::string::npos) << help.out;
    EXPECT_GT(at, previous) << help.out;
    previous = at;
    // Cuts out the one line of this option. If the help ended without a line end, the length would
    // exceed the text and substr would stop at its end.
    const std::string line = help.out.substr(at, help.out.find('\n', at) - at);
    const std::string range = acceptedRangeText(parameter);
    // The 2 stands for the brackets around the range. The range must be the very end of the line,
    // so help text placed behind it fails here, and so does a range that wraps onto the next line.
    ASSERT_EQ(line.substr(line.size() - range.size() - 2), "(" + range + ")") << line;
    const std::string unit = parameterUnit(parameter);
    // Takes the unit off by its length, so the range text must end with exactly what parameterUnit
    // returns. An empty unit removes nothing. What is left has the form "LO to HI", ready to be
    // split into values the tool can take.
    const std::string bounds = range.substr(0, range.size() - unit.size());
    // The split relies on " to " occurring between the two bounds, and the 4 used below is its
    // length. "0.001 to below 1.001" gives "0.001" and "below 1.001".
    const size_t to = bounds.find(" to ");
    ASSERT_NE(to, std::string::npos) << range;
    // Copies each bound, because a marked one is shortened in the loop.
    for (std::string bound : {bounds.substr(0, to), bounds.substr(to + 4)}) {
      const bool marked = bound.rfind("below ", 0) == 0 || bound.rfind("above ", 0) == 0;
      // Both words are six characters long with their space, so one cut serves for either: "below
      // 1.001" becomes "1.001".
      if (marked) bound = bound.substr(6);
      // Joined with "=", so that a negative lower bound stays attached to its option.
      const ToolRun run = runTool({"spot", scene(), "--ad", "20000", option + "=" + bound});
      // A marked bound has to fail with 2, the code for a bad command line. Expecting merely a
      // non-zero code would also pass if the tool had failed to read the scene.
      EXPECT_EQ(run.exitCode, marked ? 2 : 0) << bound << ": " << run.err;
    }
  }
}

using CliTrace = CliTest;

TEST_F(CliTrace, LibraryTraceLinesGoToStandardErrorOnlyWithTrace) {
  // The run without --trace gives the report that the traced runs must reproduce.
  const ToolRun quiet = runTool({"spot", scene(), "0", "0"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out.find("data success"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.err, "");

  // The lines the library prints while opening the file, and the report
  // behind them.
  std::string opening;
  // Opens the same file through the library with a callback that collects the trace text, so the
  // expected lines come from the library and need no copy here. The path must be the one given to
  // the tool, in case a line mentions it. The opened file is a temporary and is closed again at
  // the end of the statement, before the tool runs.
  ASSERT_TRUE(RadiometricFile::open(scene(), [&](const std::string& text) { opening += text; }).ok());
  // Guards the comparisons below: if the library printed nothing, opening would be empty and a
  // tool that ignored --trace would pass.
  ASSERT_NE(opening.find("data success\n"), std::string::npos) << opening;
  const std::string report = quiet.out;
  // --trace is accepted before the command and after its arguments, and both places must give the
  // same result. The vectors are spelt out with their type because a range-for over a braced list
  // needs elements of one known type.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--trace", "spot", scene(), "0", "0"},
        std::vector<std::string>{"spot", scene(), "0", "0", "--trace"}}) {
    const ToolRun traced = runTool(args);
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    // The library's lines go to standard error: the report stays as it is,
    // JSON too.
    EXPECT_EQ(traced.out, report);
    // Full equality also means that the measurement and the closing of the file add no trace lines
    // in this command, and that the tool puts no text of its own among them.
    EXPECT_EQ(traced.err, opening);
  }
}

// Help and version are requests and not errors, so they must exit with 0 and write to standard
// output, although no file is given. Only the presence of names is checked in the help, which
// leaves its wording free to change.
TEST_F(CliTrace, HelpAndVersionSucceed) {
  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"info", "spot", "stats", "export", "saveas"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }
  // Help asked of a command must succeed without the FILE that the command otherwise requires, and
  // must describe that command's own options.
  const ToolRun spotHelp = runTool({"spot", "--help"});
  EXPECT_EQ(spotHelp.exitCode, 0);
  EXPECT_NE(spotHelp.out.find("--emissivity"), std::string::npos) << spotHelp.out;
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version is compared whole, line end included, so that a script can read it without
  // searching. The expected text is a macro from the headers this test was built with, so a tool
  // built from headers of another version fails here.
  EXPECT_EQ(version.out, std::string(IRTEMP_VERSION_STRING) + "\n");
}

}  // namespace
}  // namespace irtemp::test
