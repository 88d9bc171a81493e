#pragma once

// One run of the viewer's request handling over raw bytes: the bytes are
// what a client sent on one connection ("@TOKEN@" in them stands for the
// token, "@HOST@" for the Host the viewer answers to), taken through the
// framing, the checks and the routes to an answer, over a folder of two
// pictures (one a sequence). Aborts on a broken promise: an answer that is
// no HTTP answer, a 500 (an exception the routes did not expect), a file
// written outside the folder.

#include <cstddef>
#include <cstdint>

namespace irtemp::test {

bool prepareViewRun();
// Returns the status of the answer.
int exerciseViewRequest(const uint8_t* data, size_t size);

}  // namespace irtemp::test
