#pragma once

#include <string>

namespace irtemp::cli {

// An output file written beside its target and moved into place only when
// complete: a failed export never leaves a truncated file, nor destroys the
// file that was there before.
class ReplacingOutput {
 public:
  explicit ReplacingOutput(std::string path);
  ~ReplacingOutput();  // removes the partial file unless committed
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // Where the writer writes.
  const std::string& partialPath() const { return m_partial; }
  // Renames the partial file to the target. Throws CliError (file error).
  void commit();

 private:
  std::string m_path;
  std::string m_partial;
  bool m_committed = false;
};

}  // namespace irtemp::cli
