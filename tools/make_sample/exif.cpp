/*
 * Adds a fixed set of EXIF fields to a JPEG held in memory and returns the result as a new byte
 * vector. The fields are first gathered in an ExifData, then handed to the image, written into its
 * in-memory stream and read back from there. An exception from Exiv2 on the way ends in an empty
 * vector, which the caller must check before using the bytes.
 */
#include "exif.h"

#include <exiv2/exiv2.hpp>

#include <exception>

namespace irtemp_sample {

std::vector<uint8_t> withSampleExif(const std::vector<uint8_t>& jpeg, int width, int height, std::string& error) {
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = SAMPLE_MAKE;
    exif["Exif.Image.Model"] = SAMPLE_MODEL;
    exif["Exif.Image.DateTime"] = SAMPLE_DATE_TIME;
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    // The C++ type picks the EXIF type: uint16_t is stored as SHORT, while a plain int would
    // become a signed LONG.
    exif["Exif.Image.ResolutionUnit"] = uint16_t{2};     // inches
    exif["Exif.Image.YCbCrPositioning"] = uint16_t{1};   // centred
    // Creating the value explicitly fixes its type as undefined; read then takes decimal byte
    // values, so 48 becomes the character 0.
    Exiv2::Value::AutoPtr exifVersion = Exiv2::Value::create(Exiv2::undefined);
    exifVersion->read("48 50 51 50");  // "0232"
    // add clones the value, so exifVersion keeps ownership of its own.
    exif.add(Exiv2::ExifKey("Exif.Photo.ExifVersion"), exifVersion.get());
    Exiv2::Value::AutoPtr components = Exiv2::Value::create(Exiv2::undefined);
    components->read("1 2 3 0");  // Y, Cb, Cr
    exif.add(Exiv2::ExifKey("Exif.Photo.ComponentsConfiguration"), components.get());
    Exiv2::Value::AutoPtr flashpix = Exiv2::Value::create(Exiv2::undefined);
    flashpix->read("48 49 48 48");  // "0100"
    exif.add(Exiv2::ExifKey("Exif.Photo.FlashpixVersion"), flashpix.get());
    exif["Exif.Photo.ColorSpace"] = uint16_t{1};  // sRGB
    exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
    exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    exif["Exif.Photo.DateTimeOriginal"] = SAMPLE_DATE_TIME;
    exif["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // The empty value fixes the type as unsigned rational before the text is parsed into three
    // fractions: 48 + 51/60 + 29.64/3600 is about 48.8582 degrees.
    exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSLatitude"].setValue(SAMPLE_LATITUDE);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSLongitude"].setValue(SAMPLE_LONGITUDE);
    // In EXIF this reference is a single byte, and 0 means above sea level.
    Exiv2::Value::AutoPtr aboveSeaLevel = Exiv2::Value::create(Exiv2::unsignedByte);
    aboveSeaLevel->read("0");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"), aboveSeaLevel.get());
    exif["Exif.GPSInfo.GPSAltitude"] = Exiv2::URationalValue();
    exif["Exif.GPSInfo.GPSAltitude"].setValue(SAMPLE_ALTITUDE);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // read starts at the current position, so without the seek the copy could miss the start of
    // the file.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf all = io.read(static_cast<long>(io.size()));
    // The buffer is freed on return, so its bytes are copied out.
    return std::vector<uint8_t>(all.pData_, all.pData_ + all.size_);
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
}

}  // namespace irtemp_sample
