"""irtemp: the radiometric image files of the infrared camera, as numpy arrays.

A radiometric image file is a JPEG picture followed by the camera's
measurement data: the parameters, the calibration curve and a 160 x 120
frame of raw AD values. irtemp opens such files and converts their frames
into object temperatures, exactly as the library's C exports do.

    import irtemp

    with irtemp.open("picture.jpg") as f:
        t = f.temperatures()                  # float32 (120, 160), degrees C
        hot = f.stats(rect=(40, 30, 80, 60))  # min, max, mean, std, argmax ...
        pipe = f.stats(region=irtemp.Ellipse(80, 60, 12, 8), percentiles=[5, 95])
        f.parameters = f.parameters.replace(emissivity=0.9)
        print(f.spot(80, 60).temperature, hot.max, pipe.median, pipe.percentiles)

Contents:
  open, from_bytes     a RadiometricFile from a path or from bytes
  RadiometricFile      temperatures, outcomes, parameters, stats, profile, isotherm,
                       frames of a sequence (frame_count, frame, temperature_frames),
                       exif, save_as, ...
  Parameters           emissivity, ambient, humidity, reflected, distance, offset
  Rect, Ellipse, Polygon, Line, parse_region
                       regions of the frame
  Curve, Spot, Stats, Histogram, Profile
                       the calibration curve and measurement results
  Exif, GpsPosition    the picture's capture time, camera and position (RadiometricFile.exif)
  Outcome              MEASURED, BELOW_CURVE, ABOVE_CURVE, NO_OBJECT_TEMPERATURE
  encode, write        new radiometric files
  FormatError          a file that is no radiometric file, or damaged (a ValueError)
"""

from ._irtemp import (
    ABOVE_CURVE,
    BELOW_CURVE,
    FRAME_HEIGHT,
    FRAME_WIDTH,
    MEASURED,
    NO_OBJECT_TEMPERATURE,
    PARAMETER_NAMES,
    Curve,
    Ellipse,
    Exif,
    FormatError,
    GpsPosition,
    Histogram,
    Line,
    Outcome,
    Parameters,
    Polygon,
    Profile,
    RadiometricFile,
    Rect,
    Spot,
    Stats,
    __version__,
    encode,
    from_bytes,
    open,
    parameter_range,
    parse_region,
    write,
)

__all__ = [
    "ABOVE_CURVE",
    "BELOW_CURVE",
    "FRAME_HEIGHT",
    "FRAME_WIDTH",
    "MEASURED",
    "NO_OBJECT_TEMPERATURE",
    "PARAMETER_NAMES",
    "Curve",
    "Ellipse",
    "Exif",
    "FormatError",
    "GpsPosition",
    "Histogram",
    "Line",
    "Outcome",
    "Parameters",
    "Polygon",
    "Profile",
    "RadiometricFile",
    "Rect",
    "Spot",
    "Stats",
    "encode",
    "from_bytes",
    "open",
    "parameter_range",
    "parse_region",
    "write",
]
