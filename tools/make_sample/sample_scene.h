#pragma once

#include <cstdint>
#include <vector>

#include "radiometric_file/radiometric_file_builder.h"
#include "temphandler/temp_handler.h"

// The scene of the sample radiometric file: a room at about 22 C with a
// person (34 ... 36 C), a hot soldering tip (up to about 118 C) and a cold
// drink (about 5 C), as the camera's 160 x 120 detector sees it, together
// with the camera's parameter block and the AD frame it would record.
namespace irtemp_sample {

constexpr int SCENE_WIDTH = 160;
constexpr int SCENE_HEIGHT = 120;

// Object temperatures in C, row by row from the top left.
std::vector<float> sceneTemperatures();

// Typical parameters (emissivity 0.95, 2 m, ambient and reflected 23 C,
// humidity 50 %, offset 0, shutter 28 C) and a 43-point calibration curve
// from -20 to 400 C whose AD values follow the detector's response to
// black-body radiance.
irtemp::ParamBlockValues sampleParamBlockValues();

// Loads the parameter block into a calculator, as opening the file would.
// The loader's trace lines are not printed.
bool loadSampleCalculator(const irtemp::ParamBlockValues& values, irtemp::TempHandler& calculator);

// The AD value of every pixel: the calculator's own adFromTemp of the
// scene temperature, raised by the one unit that its roundings may lose, so
// that measuring the pixel gives the scene back to within one AD unit.
// Pixels that the calculator cannot convert (none in the sample scene) get 0.
std::vector<uint16_t> sceneAdFrame(const std::vector<float>& scene, const irtemp::TempHandler& calculator);

// The whole sample file behind the given picture.
std::vector<uint8_t> buildSampleFile(const std::vector<uint8_t>& jpeg);

}  // namespace irtemp_sample
