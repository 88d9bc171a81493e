// The browser tests' helper, on the public C++ API alone:
//   view_fixture derive IN OUT EMISSIVITY AMBIENT [HUMIDITY]
//       writes a copy of IN whose parameter block stores the emissivity and
//       ambient temperature given (a second picture that measures
//       differently), and the humidity when given, with the user data
//       "derived".
//   view_fixture derive-frame IN OUT FRAME EMISSIVITY
//       writes a copy of the sequence IN whose frame FRAME alone stores the
//       emissivity given (a sequence whose frames measure with parameters of
//       their own).
//   view_fixture repeat IN OUT N
//       writes a sequence of N frames, frame k a copy of frame k mod n of
//       IN's n frames (its parameters, shutter, curve and AD values): a long
//       sequence made fast.
//   view_fixture describe FILE
//       prints what the library reads from FILE as JSON: the stored
//       parameters (shortest texts), the user data (text, or null for none),
//       the frame count and each frame's stored parameters, and whether its
//       AD frame equals that of the file named by --frame-of.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <irtemp/irtemp.hpp>

namespace {

irtemp::RadiometricFile openOrExit(const std::string& path) {
  irtemp::Result<irtemp::RadiometricFile> file = irtemp::RadiometricFile::open(path);
  if (!file) {
    std::cerr << "view_fixture: " << file.error().message << '\n';
    std::exit(1);
  }
  return std::move(file).value();
}

int derive(const std::string& in, const std::string& out, float emissivity, float ambient,
           std::optional<float> humidity) {
  const irtemp::RadiometricFile file = openOrExit(in);
  irtemp::SaveOptions options;
  irtemp::Parameters p = file.storedParameters();
  p.emissivity = emissivity;
  p.ambient = ambient;
  if (humidity) p.humidity = *humidity;
  options.parameters = p;
  const std::string note = "derived";
  options.userData = std::vector<uint8_t>(note.begin(), note.end());
  if (const irtemp::Error e = file.saveAs(out, options)) {
    std::cerr << "view_fixture: " << e.message << '\n';
    return 1;
  }
  return 0;
}

irtemp::RadiometricFile frameOrExit(const irtemp::RadiometricFile& file, int i) {
  irtemp::Result<irtemp::RadiometricFile> frame = file.frame(i);
  if (!frame) {
    std::cerr << "view_fixture: " << frame.error().message << '\n';
    std::exit(1);
  }
  return std::move(frame).value();
}

int deriveFrame(const std::string& in, const std::string& out, int index, float emissivity) {
  const irtemp::RadiometricFile frame = frameOrExit(openOrExit(in), index);
  irtemp::SaveOptions options;
  irtemp::Parameters p = frame.storedParameters();
  p.emissivity = emissivity;
  options.parameters = p;
  if (const irtemp::Error e = frame.saveAs(out, options)) {
    std::cerr << "view_fixture: " << e.message << '\n';
    return 1;
  }
  return 0;
}

int repeat(const std::string& in, const std::string& out, int count) {
  const irtemp::RadiometricFile file = openOrExit(in);
  irtemp::NewRadiometricFile made;
  made.jpeg = file.jpeg();
  std::vector<irtemp::NewFrame> frames;
  for (int i = 0; i < file.frameCount(); ++i) {
    const irtemp::RadiometricFile frame = frameOrExit(file, i);
    irtemp::NewFrame f;
    f.parameters = frame.storedParameters();
    f.shutterTemperature = frame.shutterTemperature();
    f.shutterShift = frame.storedShutterShift();
    f.curve = frame.curve();
    f.ad = frame.adFrame();
    frames.push_back(std::move(f));
  }
  for (int k = 0; k < count; ++k) made.frames.push_back(frames[static_cast<size_t>(k) % frames.size()]);
  if (const irtemp::Error e = irtemp::writeRadiometricFile(out, made)) {
    std::cerr << "view_fixture: " << e.message << '\n';
    return 1;
  }
  return 0;
}

nlohmann::json storedJson(const irtemp::Parameters& parameters) {
  nlohmann::json stored = nlohmann::json::object();
  for (const irtemp::Parameter p : irtemp::ALL_PARAMETERS) {
    stored[irtemp::parameterName(p)] = irtemp::shortestText(irtemp::field(parameters, p));
  }
  return stored;
}

int describe(const std::string& path, const std::string& frameOf) {
  const irtemp::RadiometricFile file = openOrExit(path);
  nlohmann::json j;
  j["stored"] = storedJson(file.storedParameters());
  j["frames"] = nlohmann::json::array();
  for (int i = 0; i < file.frameCount(); ++i) {
    j["frames"].push_back(storedJson(frameOrExit(file, i).storedParameters()));
  }
  const std::optional<std::vector<uint8_t>> user = file.userData();
  j["userData"] = user ? nlohmann::json(std::string(user->begin(), user->end())) : nlohmann::json(nullptr);
  if (!frameOf.empty()) j["sameFrame"] = openOrExit(frameOf).adFrame() == file.adFrame();
  std::cout << j.dump() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "derive" && (argc == 6 || argc == 7)) {
    return derive(argv[2], argv[3], std::strtof(argv[4], nullptr), std::strtof(argv[5], nullptr),
                  argc == 7 ? std::optional<float>(std::strtof(argv[6], nullptr)) : std::nullopt);
  }
  if (command == "derive-frame" && argc == 6) {
    return deriveFrame(argv[2], argv[3], std::atoi(argv[4]), std::strtof(argv[5], nullptr));
  }
  if (command == "repeat" && argc == 5) return repeat(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "describe" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--frame-of"))) {
    return describe(argv[2], argc == 5 ? argv[4] : "");
  }
  std::cerr << "usage: view_fixture derive IN OUT EMISSIVITY AMBIENT [HUMIDITY] | derive-frame IN OUT FRAME EMISSIVITY"
               " | repeat IN OUT N | describe FILE [--frame-of OTHER]\n";
  return 2;
}
