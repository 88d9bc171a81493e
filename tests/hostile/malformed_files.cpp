#include "malformed_files.h"

#include <climits>
#include <utility>

namespace irtemp::test {

namespace {

constexpr size_t PARAM_BYTES = 1792;
constexpr size_t FRAME_BYTES = irtemp::RADIOMETRIC_FRAME_SIZE;

std::vector<uint8_t> soundBytes() { return soundFile().build(); }

int32_t soundSize() { return static_cast<int32_t>(soundBytes().size()); }

BlockEntry entry(int32_t type, int32_t pointer, int32_t length) {
  BlockEntry e;
  e.type = type;
  e.pointer = pointer;
  e.length = length;
  return e;
}

std::vector<uint8_t> withTrailer(int32_t trailer) { return soundFile().setTrailer(trailer).build(); }

// The sound file with entry i replaced.
std::vector<uint8_t> withEntry(int i, const BlockEntry& e) { return soundFile().setEntry(i, e).build(); }

// The sound file with the radiometric entry moved to pointer.
std::vector<uint8_t> withBlockPointer(int32_t pointer) {
  return withEntry(1, entry(BLOCK_RADIOMETRIC, pointer, static_cast<int32_t>(FRAME_BYTES)));
}

// The sound file with only the first keep bytes of its radiometric block;
// the entry still promises a whole frame, and the trailer follows the cut.
std::vector<uint8_t> withBlockCutAt(size_t keep, int32_t entryLength = static_cast<int32_t>(FRAME_BYTES)) {
  std::vector<uint8_t> frame = soundFrame();
  frame.resize(keep);
  RadiometricFileBuilder file;
  file.setJpeg(minimalJpeg());
  file.addBlock(1, BLOCK_RADIOMETRIC, frame);
  BlockEntry e = file.entry(1);
  e.length = entryLength;
  return file.setEntry(1, e).build();
}

// A file whose radiometric frame lies inside the picture (at offset 2) and
// whose directory ends after directoryBytes bytes, right in front of the
// trailer: the missing entries read as the trailer and then as nothing.
std::vector<uint8_t> withDirectoryCutAfter(size_t directoryBytes) {
  std::vector<uint8_t> jpeg = minimalJpeg();
  const int32_t framePointer = static_cast<int32_t>(jpeg.size());
  const std::vector<uint8_t> frame = soundFrame();
  jpeg.insert(jpeg.end(), frame.begin(), frame.end());
  RadiometricFileBuilder full;
  full.setJpeg(jpeg);
  full.setEntry(1, entry(BLOCK_RADIOMETRIC, framePointer, static_cast<int32_t>(FRAME_BYTES)));
  std::vector<uint8_t> bytes = full.build();
  const size_t directoryStart = jpeg.size() + irtemp::FILE_HEADER_SIZE;
  const std::vector<uint8_t> trailer(bytes.end() - 4, bytes.end());
  bytes.resize(directoryStart + directoryBytes);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// The sound values with the curve given point by point.
ParamBlockValues withCurve(std::vector<std::pair<uint16_t, int16_t>> points, uint16_t count) {
  ParamBlockValues v = soundValues();
  v.curveAD.fill(0);
  v.curveTemp.fill(0);
  for (size_t k = 0; k < points.size(); ++k) {
    v.curveAD[k] = points[k].first;
    v.curveTemp[k] = points[k].second;
  }
  v.curvePointCount = count;
  return v;
}

// A full 60-point curve: AD 2000 ... 61000 against -40 ... 550 C.
ParamBlockValues sixtyPoints(uint16_t count) {
  std::vector<std::pair<uint16_t, int16_t>> points;
  for (int k = 0; k < 60; ++k) {
    points.emplace_back(static_cast<uint16_t>(2000 + 1000 * k), static_cast<int16_t>(-40 + 10 * k));
  }
  return withCurve(points, count);
}

// The sound values without a stored shift: the shift then follows the
// shutter temperature (25 C).
ParamBlockValues unshifted(ParamBlockValues v) {
  v.shutterShift = 0;
  return v;
}

// Every field at its largest encoding: the block of all 0xFF bytes, decoded,
// with the point count cut to the 60 points that the arrays hold.
ParamBlockValues allOnesDecoded() {
  ParamBlockValues v = measurementFields(0xFF, 0xFFFF, 0xFFFF, 0xFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  v.word56 = 0xFFFF;
  v.byte58 = 0xFF;
  v.curvePointCount = 60;
  v.curveReservedB = 0xFFFF;
  v.curveAD.fill(0xFFFF);
  v.curveTemp.fill(-1);
  return v;
}

std::vector<uint8_t> fileOf(const ParamBlockValues& v) { return soundFile(v).build(); }

std::vector<uint8_t> allOnesBlockFile() {
  RadiometricFileBuilder file;
  file.setJpeg(minimalJpeg());
  std::vector<uint8_t> frame(PARAM_BYTES, 0xFF);
  const std::vector<uint8_t> sound = soundFrame();
  frame.insert(frame.end(), sound.begin() + PARAM_BYTES, sound.end());
  return file.addBlock(1, BLOCK_RADIOMETRIC, frame).build();
}

MalformedFile refused(std::string name, std::vector<uint8_t> bytes) {
  return {std::move(name), std::move(bytes), PromisedOutcome::Refused, soundValues()};
}

MalformedFile like(std::string name, std::vector<uint8_t> bytes, ParamBlockValues reference = soundValues()) {
  return {std::move(name), std::move(bytes), PromisedOutcome::MeasuresLike, reference};
}

MalformedFile nothing(std::string name, std::vector<uint8_t> bytes, ParamBlockValues reference) {
  return {std::move(name), std::move(bytes), PromisedOutcome::MeasuresNothing, reference};
}

}  // namespace

std::vector<MalformedFile> malformedFiles() {
  std::vector<MalformedFile> files;

  // Too short, or a trailer that puts the directory where nothing is: every
  // entry reads as empty, so there is no radiometric block.
  files.push_back(refused("empty_file", {}));
  files.push_back(refused("three_bytes", {0xFF, 0xD8, 0xFF}));
  files.push_back(refused("trailer_negative", withTrailer(-1000)));
  files.push_back(refused("trailer_most_negative", withTrailer(INT32_MIN)));
  files.push_back(refused("trailer_huge", withTrailer(INT32_MAX)));
  files.push_back(refused("trailer_past_the_end", withTrailer(soundSize())));
  files.push_back(refused("trailer_into_itself", withTrailer(soundSize() - 2)));

  // Cut directories. Their frame lies in the picture, in front of the
  // directory: whatever the cut makes of the first entry, no frame lies
  // between the directory and the trailer.
  files.push_back(refused("directory_cut_in_first_type", withDirectoryCutAfter(2)));
  files.push_back(refused("directory_cut_in_first_length", withDirectoryCutAfter(8)));
  files.push_back(refused("directory_cut_after_first_entry", withDirectoryCutAfter(16)));

  // Cut radiometric blocks: the frame would take the trailer and bytes past
  // the end of the file as parameters or AD values.
  files.push_back(refused("block_cut_in_ad_values", withBlockCutAt(PARAM_BYTES + 100)));
  files.push_back(refused("block_without_ad_values", withBlockCutAt(PARAM_BYTES, static_cast<int32_t>(PARAM_BYTES))));
  files.push_back(refused("block_cut_in_param_block", withBlockCutAt(1000)));

  // Block pointers outside the file, whether the parameter block or only the
  // AD values behind it could be positioned.
  files.push_back(refused("block_pointer_minus_one", withBlockPointer(-1)));
  files.push_back(refused("block_pointer_negative", withBlockPointer(-100)));
  files.push_back(refused("block_pointer_before_the_frame", withBlockPointer(-1793)));
  files.push_back(refused("block_pointer_most_negative", withBlockPointer(INT32_MIN)));
  files.push_back(refused("block_pointer_past_the_end", withBlockPointer(soundSize() + 1000)));
  files.push_back(refused("block_pointer_at_the_top", withBlockPointer(INT32_MAX)));

  // Damaged lengths: the reader takes a frame at the pointer whatever the
  // radiometric length says, and no other block is read when opening.
  const int32_t sound = soundFile().entry(1).pointer;
  const int32_t frame = static_cast<int32_t>(FRAME_BYTES);
  files.push_back(like("block_length_minus_one", withEntry(1, entry(BLOCK_RADIOMETRIC, sound, -1))));
  files.push_back(like("block_length_most_negative", withEntry(1, entry(BLOCK_RADIOMETRIC, sound, INT32_MIN))));
  files.push_back(like("block_length_near_2_31", withEntry(1, entry(BLOCK_RADIOMETRIC, sound, INT32_MAX))));
  files.push_back(
      like("block_length_2_31_less_a_frame", withEntry(1, entry(BLOCK_RADIOMETRIC, sound, INT32_MAX - frame + 1))));
  files.push_back(like("extra_length_negative", withEntry(2, entry(BLOCK_EXTRA, sound, -1))));
  files.push_back(like("extra_length_near_2_31", withEntry(2, entry(BLOCK_EXTRA, sound, INT32_MAX))));
  files.push_back(like("extra_pointer_negative", withEntry(2, entry(BLOCK_EXTRA, -5, 100))));
  files.push_back(like("user_data_past_the_end", withEntry(2, entry(BLOCK_USERDATA, soundSize() + 100, 100))));

  // Curves that are not well-formed.
  files.push_back(
      nothing("curve_point_count_0", fileOf(withCurve({{10000, -20}, {20000, 30}, {30000, 120}}, 0)), soundValues()));
  {
    MalformedFile one{"curve_point_count_1", fileOf(withCurve({{20000, 30}}, 1)), PromisedOutcome::ConvertsOnlyOneValue,
                      soundValues(), 20000};
    files.push_back(one);
  }
  {
    ParamBlockValues damaged = sixtyPoints(61);
    damaged.unreadFill = 0x5A;  // where a 61st AD value would follow the 60th
    files.push_back(like("curve_point_count_61", fileOf(damaged), sixtyPoints(60)));
    damaged.curvePointCount = 65535;
    files.push_back(like("curve_point_count_65535", fileOf(damaged), sixtyPoints(60)));
  }
  files.push_back(
      nothing("curve_descending_ad", fileOf(withCurve({{10000, -20}, {30000, 30}, {20000, 120}}, 3)), soundValues()));
  files.push_back(
      nothing("curve_descending_temp", fileOf(withCurve({{10000, -20}, {20000, 120}, {30000, 30}}, 3)), soundValues()));
  files.push_back(like("curve_repeated_point",
                       fileOf(withCurve({{10000, -20}, {20000, 30}, {20000, 30}, {30000, 120}}, 4)),
                       withCurve({{10000, -20}, {20000, 30}, {30000, 120}}, 3)));
  // A first point at 30 C puts the shutter line's two points at the same
  // temperature: the shift for the shutter at 25 C (below the curve) is
  // infinite, or not a number when the first AD value is 32768, and the
  // conversions apply it as 0, as a stored shift of 0 would be.
  files.push_back(like("curve_first_point_at_30",
                       fileOf(unshifted(withCurve({{10000, 30}, {20000, 80}, {30000, 120}}, 3))),
                       withCurve({{10000, 30}, {20000, 80}, {30000, 120}}, 3)));
  files.push_back(like("curve_first_point_at_30_ad_32768",
                       fileOf(unshifted(withCurve({{32768, 30}, {40000, 80}, {50000, 120}}, 3))),
                       withCurve({{32768, 30}, {40000, 80}, {50000, 120}}, 3)));

  // Every byte of the parameter block 0xFF: the largest encodings, a point
  // count cut to 60, bytes that the loader does not read ignored.
  files.push_back(like("param_block_all_ff", allOnesBlockFile(), allOnesDecoded()));
  return files;
}

}  // namespace irtemp::test
