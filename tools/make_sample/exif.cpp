/*
 * Puts a fixed set of sample Exif tags into a JPEG held in memory and returns the bytes of the
 * resulting file. The tags are gathered first and handed to the image as one set, then the image
 * is rewritten and read back from its start. An exception ends the work with its text in error and
 * an empty vector.
 */
#include "exif.h"

#include <exiv2/exiv2.hpp>

#include <exception>

namespace irtemp_sample {

std::vector<uint8_t> withSampleExif(const std::vector<uint8_t>& jpeg, std::string& error) {
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = SAMPLE_MAKE;
    exif["Exif.Image.Model"] = SAMPLE_MODEL;
    exif["Exif.Image.DateTime"] = SAMPLE_DATE_TIME;
    exif["Exif.Photo.DateTimeOriginal"] = SAMPLE_DATE_TIME;
    exif["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // The empty rational fixes the type; setValue then parses the text into it.
    exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSLatitude"].setValue(SAMPLE_LATITUDE);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSLongitude"].setValue(SAMPLE_LONGITUDE);
    // Parsed as a number, so the tag holds the byte 0, not the character. add stores a copy.
    Exiv2::Value::AutoPtr aboveSeaLevel = Exiv2::Value::create(Exiv2::unsignedByte);
    aboveSeaLevel->read("0");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"), aboveSeaLevel.get());
    exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSAltitude"].setValue(SAMPLE_ALTITUDE);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf all = io.read(static_cast<long>(io.size()));
    return std::vector<uint8_t>(all.pData_, all.pData_ + all.size_);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
}

}  // namespace irtemp_sample
