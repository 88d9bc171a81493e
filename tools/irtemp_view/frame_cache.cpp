#include "irtemp_view/frame_cache.h"

#include <utility>

#include "irtemp_view/requests.h"

namespace irtemp::view {

// Frame index of the picture's file (opened, its mutex held) with the
// parameters of a request applied: the file itself for frame 0, else the
// picture's frame, made anew when it is another one. Returns the
// parameters it measures with.
//
// Each frame starts from its own parameters, and the values that the
// request gives replace them (the library's applyOverrides), as the tool
// applies its measurement options to every frame. A frame's own parameters
// are restored by making it anew when they are not in use: they may lie
// outside the ranges that setParameters takes.
RadiometricFile& measuredFrame(Picture& p, int index, const std::map<std::string, std::string>& texts,
                               Parameters* used) {
  const auto make = [&p](int i) {
    Result<RadiometricFile> made = p.file->frame(i);
    if (!made) throw HttpError(500, made.error().message);
    return std::move(made).value();
  };
  if (index != 0 && (!p.frame || p.frame->frameIndex() != index)) {
    p.frame.emplace(make(index));
    p.frameInitial = p.frame->parameters();
  }
  std::optional<RadiometricFile>& target = index == 0 ? p.file : p.frame;
  const Parameters& own = index == 0 ? p.initial : p.frameInitial;
  const RequestedParameters wanted = requestedParameters(own, texts);
  if (target->parameters() != own) target.emplace(make(index));
  if (const Error e = target->applyOverrides(wanted.given)) throw HttpError(422, e.message);
  if (used != nullptr) *used = target->parameters();
  return *target;
}

std::shared_ptr<Picture> FrameCache::picture(size_t index) const {
  std::shared_ptr<Picture> p = m_catalogue.at(index);
  if (!p) {
    throw HttpError(404,
                    "no picture " + std::to_string(index) + " (there are " + std::to_string(m_catalogue.size()) + ")");
  }
  return p;
}

RadiometricFile& FrameCache::openedFile(const std::shared_ptr<Picture>& p, std::unique_lock<std::mutex>& lock) {
  lock = std::unique_lock<std::mutex>(p->mutex);
  if (const Error e = openPicture(*p)) throw HttpError(422, e.message);
  used(p);
  return *p->file;
}

// Most recent first; beyond the bound, the oldest that no request holds
// now is let go (its mutex tried, never waited for: the caller holds its
// own picture's).
void FrameCache::used(const std::shared_ptr<Picture>& p) {
  std::lock_guard<std::mutex> guard(m_mutex);
  const auto known = m_where.find(p.get());
  if (known != m_where.end()) m_recent.erase(known->second);
  m_recent.push_front(p);
  m_where[p.get()] = m_recent.begin();
  auto it = m_recent.end();
  while (m_recent.size() > m_open && it != std::next(m_recent.begin())) {
    --it;
    Picture& old = **it;
    std::unique_lock<std::mutex> lock(old.mutex, std::try_to_lock);
    if (!lock.owns_lock()) continue;
    old.forget();
    m_where.erase(&old);
    it = m_recent.erase(it);
  }
}

size_t FrameCache::openCount() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_recent.size();
}

FrameTemperatures FrameCache::temperatures(std::shared_ptr<Picture> picture,
                                           const std::map<std::string, std::string>& texts,
                                           const std::function<int(int)>& indexIn) {
  FrameTemperatures result;
  result.picture = std::move(picture);
  Picture* const p = result.picture.get();
  std::unique_lock<std::mutex> lock;
  result.count = openedFile(result.picture, lock).frameCount();
  result.index = indexIn(result.count);
  std::optional<Picture::Measured>& last = p->measured;
  if (!last || last->index != result.index || parametersFrom(last->own, texts) != last->parameters) {
    Parameters used;
    RadiometricFile& file = measuredFrame(*p, result.index, texts, &used);
    const Parameters& own = result.index == 0 ? p->initial : p->frameInitial;
    last = Picture::Measured{result.index, own, used, std::make_shared<const TemperatureFrame>(file.temperatures()),
                             file.shutterTemperature()};
  }
  result.used = last->parameters;
  result.temperatures = last->temperatures;
  result.shutterTemperature = last->shutterTemperature;
  return result;
}

}  // namespace irtemp::view
