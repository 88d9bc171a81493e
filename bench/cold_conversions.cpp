/*
 * Copies every frame's AD values out at construction, so that convertAll(), valid only while ok(),
 * is left with the conversions alone.
 */
#include "cold_conversions.h"

#include <utility>

namespace irtemp::bench {

ColdConversions::ColdConversions(const std::string& path) : m_temps(FRAME_PIXELS), m_outcomes(FRAME_PIXELS) {
  Result<RadiometricFile> opened = RadiometricFile::open(path);
  if (!opened) {
    m_error = opened.error().message;
    return;
  }
  for (int i = 0; i < opened->frameCount(); ++i) {
    Result<RadiometricFile> frame = opened->frame(i);
    if (!frame) {
      m_error = frame.error().message;
      return;
    }
    m_ads.push_back(frame->adFrame());
  }
  m_parameters = opened->parameters();
  // Set last, once parameters() has been read from opened: any earlier return leaves ok() false.
  m_file.emplace(std::move(opened).value());
}

float ColdConversions::convertAll() {
  float sum = 0.0f;
  for (const std::vector<uint16_t>& ad : m_ads) {
    // Carries over between calls: with three frames the offsets run 0.5, 0, 0.5, then 0, 0.5, 0,
    // so neighbouring conversions always differ.
    m_flip = !m_flip;
    Parameters p = m_parameters;
    p.reflected += m_flip ? 0.5f : 0.0f;
    m_file->setParameters(p);
    m_file->temperaturesOf(ad.data(), ad.size(), m_temps.data(), m_outcomes.data());
    sum += m_temps[7000];
  }
  return sum;
}

}  // namespace irtemp::bench
