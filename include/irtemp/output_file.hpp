// irtemp/output_file.hpp: writing a file so that it is either replaced whole
// or left as it was.
#ifndef IRTEMP_OUTPUT_FILE_HPP
#define IRTEMP_OUTPUT_FILE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "irtemp/error.hpp"

namespace irtemp {

// Writes size bytes of data to path: into a new file under a unique name in
// path's directory (created exclusively), forced to the disk, then renamed
// over path. path is either replaced whole or stays as it was, and no
// temporary file stays behind. A replaced file keeps its owner, group and
// permission bits; a new one gets 0666 less the umask (which is never
// changed). A symbolic link keeps pointing where it did: the file it points
// to is replaced, or created when it does not exist yet. Refused
// (CannotWrite, nothing written): a path that exists but is no ordinary file
// (a directory, with errno EISDIR; a device or a pipe, with 0); an existing file that the caller may not
// write (as an open for writing would find); one that cannot be replaced
// whole, because its directory does not let the caller create a file or
// because the replacement could not get its owner and group (an
// unprivileged caller writing another user's file). Descriptors 0, 1 and 2
// are never used, so a caller that closed its standard streams is safe.
Error writeFileAtomically(const std::string& path, const void* data, size_t size);

// The whole content of an ordinary file. CannotRead otherwise: with errno
// (EISDIR for a directory), or 0 for a pipe, a device or a socket, and for a
// file beyond 2 GB, which no radiometric file is. A pipe is refused at once,
// without waiting for a writer; descriptors 0, 1 and 2 are never used.
Result<std::vector<uint8_t>> readWholeFile(const std::string& path);

}  // namespace irtemp

#endif  // IRTEMP_OUTPUT_FILE_HPP
