/*
 * Writes the frame row by row to the partial path of a ReplacingOutput, and commits only once the
 * stream has been flushed, checked and closed.
 */
#include <cerrno>
#include <cstring>
#include <fstream>

#include "irtemp_cli/cli_error.h"
#include "irtemp_cli/frame_writers.h"
#include "irtemp_cli/number_format.h"
#include "irtemp_cli/replacing_output.h"

namespace irtemp::cli {

void writeTemperatureCsv(const std::string& path, const FrameTemperatures& frame) {
  ReplacingOutput output(path);
  {
    std::ofstream out(output.partialPath(), std::ios::binary | std::ios::trunc);
    if (!out) failFile("cannot write " + path + ": " + std::strerror(errno));
    for (size_t y = 0; y < frame.geometry.rows; ++y) {
      for (size_t x = 0; x < frame.geometry.columns; ++x) {
        if (x != 0) out << ',';
        out << formatFloat(frame.at(x, y));
      }
      out << '\n';
    }
    // Pushes buffered rows out while the stream can still be asked; an error met in its destructor
    // would go unseen.
    out.flush();
    if (!out) failFile("cannot write " + path + ": " + std::strerror(errno));
  }
  output.commit();
}

}  // namespace irtemp::cli
