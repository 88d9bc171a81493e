// The same host in C++ (compiled as C++11 by the consumer project): the
// public header must serve a C++ program as it is, and the handle can live
// in a std::unique_ptr that closes it.
#include <irtemp.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

struct HandleCloser {
  void operator()(FileHandle* handle) const {
    if (FPGA_close(handle) != 0) {
      std::cout << "host: FPGA_close failed\n";
      std::exit(1);
    }
  }
};

using Handle = std::unique_ptr<FileHandle, HandleCloser>;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE\n";
    return 2;
  }
  float temp = 0.0f;
  unsigned ad = 0;
  {
    Handle handle(FPGA_open(argv[1]));
    if (!handle) {
      std::cout << "\nhost: cannot open " << argv[1] << '\n';
      return 1;
    }
    ad = getAD(handle.get(), 25.0f);
    temp = getSpotTemp(handle.get(), static_cast<uint16_t>(ad));
  }

  // Printed like the C host's "%.9g", so that the two outputs compare as text.
  std::cout.precision(9);
  std::cout << "\nhost: version " << IRTEMP_VERSION_STRING << '\n'
            << "host: ad " << ad << " temperature " << static_cast<double>(temp) << '\n';
  if (!std::isfinite(temp) || temp < 24.5f || temp > 25.5f) {
    std::cout << "host: 25 C came back as " << static_cast<double>(temp) << " C\n";
    return 1;
  }
  return 0;
}
