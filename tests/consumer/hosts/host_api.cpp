// A host of the C++ API (irtemp::cpp, C++17) beside the C exports: it opens
// the sample through both, requires every pixel of the API's temperature
// frame to equal getSpotTemp of the pixel's AD value bit for bit, and prints
// the same result lines as the C host.
#include <irtemp.h>
#include <irtemp/irtemp.hpp>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE\n";
    return 2;
  }
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(argv[1]);
  if (!file) {
    std::cout << "\nhost: cannot open " << argv[1] << ": " << file.error().message << '\n';
    return 1;
  }
  FileHandle* handle = FPGA_open(argv[1]);
  if (handle == nullptr) {
    std::cout << "\nhost: FPGA_open refused " << argv[1] << '\n';
    return 1;
  }
  const irtemp::TemperatureFrame frame = file->temperatures();
  size_t differ = 0;
  for (size_t i = 0; i < frame.temps.size(); ++i) {
    const float spot = getSpotTemp(handle, file->adFrame()[i]);
    if (std::memcmp(&spot, &frame.temps[i], sizeof spot) != 0) ++differ;
  }
  const irtemp::AdConversion ad = file->adOf(25.0f);
  const irtemp::Conversion temp = file->temperatureOf(ad.ad);
  const bool sameAsExports = ad.ad == getAD(handle, 25.0f);
  FPGA_close(handle);

  std::cout.precision(9);
  std::cout << "\nhost: version " << IRTEMP_VERSION_STRING << '\n'
            << "host: ad " << ad.ad << " temperature " << static_cast<double>(temp.temp) << '\n'
            << "host: " << frame.temps.size() - differ << " of " << frame.temps.size()
            << " pixels as getSpotTemp gives them\n";
  if (differ != 0 || frame.temps.size() != static_cast<size_t>(frame.width) * frame.height || !sameAsExports) return 1;
  return temp.measured() && temp.temp > 24.5f && temp.temp < 25.5f ? 0 : 1;
}
