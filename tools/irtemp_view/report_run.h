#pragma once

// The viewer's report: `irtemp report` itself, run by the viewer on the
// pictures it lists, so that the page's report is the tool's, page for page
// (the same composition, renderer and drawing module), with each picture's
// measurement set as it is saved beside it.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::view {

struct ReportRun {
  std::vector<std::string> pictures;  // paths, in the order of the report
  std::string title;
  std::string site;
  std::string inspector;
  std::string above;  // a number as text, "" for none
  std::string paper;  // "a4", "letter" or "" (the tool's default)
  std::string unit;   // "C", "F", "K" or ""
};

struct ReportOutcome {
  std::vector<uint8_t> pdf;         // empty when no report was written
  std::vector<std::string> lines;   // what the tool said: pictures or sets it could not use
  int exitCode = -1;
};

// Runs the tool that runs this viewer (the program of this process) as
// `report PICTURES -o TEMPORARY.pdf` with the options given (each option
// and its value one argument, "--title=TEXT": no shell, no text taken for
// an option), in a private temporary folder that is removed again; waits
// at most timeoutSeconds. Throws HttpError when the tool cannot be run.
ReportOutcome runReport(const ReportRun& run, int timeoutSeconds = 300);

}  // namespace irtemp::view
