#pragma once

// The files the tool writes (saveas's copy, export's files, stats
// --summary, info --user-data), all under one rule:
// - "-" (or /dev/stdout) is standard output;
// - a path that exists but is no ordinary file (a device such as /dev/null,
//   a pipe) is written in place: nothing is replaced;
// - an ordinary file is written through the library's writeFileAtomically
//   (replaced whole or left as it was, no partial file behind), and one that
//   exists is replaced only with --force.
// A write to standard output that fails (a full disk, /dev/full, a closed
// stream) is an error like any other.

#include <cstdint>
#include <string>
#include <vector>

namespace irtemp::cli {

// "-" or "/dev/stdout".
bool isStandardOutput(const std::string& path);

// Checks, before any work, that path may be written: throws CliError (file
// error) with one line naming the file, and the option when --force would
// replace it ("OUT exists: --force replaces it"), for an existing ordinary
// file without force, a directory, or a file whose directory is missing or
// cannot be written in.
void checkOutput(const std::string& path, bool force);

// The bytes to path under the rule above; throws CliError (file error) with
// the library's message, or with the line of checkOutput when the file has
// come to exist since.
void writeOutput(const std::string& path, const std::vector<uint8_t>& bytes, bool force);

// A path that exists and is no ordinary file or directory: a device, a
// pipe (written in place).
bool isDeviceOrPipe(const std::string& path);

// Puts std::cout over the tool's own buffer of standard output, which keeps
// the reason of a write that fails; everything the tool prints goes through
// std::cout (or the functions below). Called first thing in main.
void captureStandardOutput();

// Writes to standard output without throwing (the reports of many files);
// the reason of the first write that fails is kept for
// standardOutputWritten.
void putStandardOutput(const void* data, size_t size);

// The bytes to standard output, flushed; throws CliError (file error)
// "cannot write standard output: REASON" when the write fails.
void writeStandardOutput(const void* data, size_t size);

// Flushes standard output (std::cout and stdout) and tells whether
// everything written to it since the start has arrived; on failure, the
// reason in error.
bool standardOutputWritten(std::string& error);

}  // namespace irtemp::cli
