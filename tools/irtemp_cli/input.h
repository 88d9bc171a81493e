#pragma once

// The files the tool reads: the radiometric file of a command, opened
// through the library, and the picture or user data that saveas puts into
// a copy.

#include <cstdint>
#include <string>
#include <vector>

#include <irtemp/irtemp.hpp>

namespace irtemp::cli {

// Opens path through RadiometricFile::open, with the library's trace lines
// going to trace (or nowhere). Throws CliError (file error) with one line
// that names the file and what is wrong with it: it cannot be read (and
// why), it is not a radiometric file, or it is damaged (and where).
RadiometricFile openRadiometricFile(const std::string& path, const TraceSink& trace);

// The whole content of an ordinary file. Throws CliError (file error).
std::vector<uint8_t> readInputFile(const std::string& path);

}  // namespace irtemp::cli
