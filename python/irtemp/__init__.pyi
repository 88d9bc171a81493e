"""Type stubs of irtemp: the radiometric image files of the infrared camera, as numpy arrays."""

import enum
import os
from types import TracebackType
import datetime
from typing import Dict, Mapping, NamedTuple, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str

FRAME_WIDTH: int
FRAME_HEIGHT: int
PARAMETER_NAMES: Tuple[str, ...]

StrPath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
BytesLike = Union[bytes, bytearray, memoryview, npt.NDArray[np.uint8]]
RectTuple = Tuple[int, int, int, int]
Region = Union["Rect", "Ellipse", "Polygon", "Line"]
Numbers = Union[float, Sequence[float], npt.NDArray[np.floating], npt.NDArray[np.integer]]

class FormatError(ValueError):
    """The file is not a radiometric image file, or its measurement data are damaged."""

    path: Optional[str]
    kind: str
    part: Optional[str]
    detail: str

class Outcome(enum.IntEnum):
    """How the conversion of an AD value ended."""

    MEASURED = 0
    BELOW_CURVE = 1
    ABOVE_CURVE = 2
    NO_OBJECT_TEMPERATURE = 3

MEASURED: Outcome
BELOW_CURVE: Outcome
ABOVE_CURVE: Outcome
NO_OBJECT_TEMPERATURE: Outcome

class Parameters:
    """The measurement parameters of a picture (32-bit floats)."""

    emissivity: float
    ambient: float
    humidity: float
    reflected: float
    distance: float
    offset: float
    reserved1: float
    reserved2: float
    def __init__(
        self,
        *,
        emissivity: float = 0.95,
        ambient: float = 25.0,
        humidity: float = 0.6,
        reflected: float = 25.0,
        distance: float = 5.0,
        offset: float = 0.0,
        reserved1: float = 0.0,
        reserved2: float = 0.0,
    ) -> None: ...
    def replace(
        self,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
        reserved1: float = ...,
        reserved2: float = ...,
    ) -> "Parameters": ...
    def as_dict(self) -> dict[str, float]: ...
    def refusals(self) -> list[str]: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...

def parameter_range(name: str) -> Tuple[float, float]: ...

class Curve:
    """A detector's calibration curve: up to 60 points of AD value and temperature."""

    def __init__(self, ad: npt.ArrayLike, temperature: npt.ArrayLike, *, reserved_b: int = 0) -> None: ...
    @property
    def ad(self) -> npt.NDArray[np.uint16]: ...
    @property
    def temperature(self) -> npt.NDArray[np.int16]: ...
    @property
    def point_count(self) -> int: ...
    @property
    def min_ad(self) -> int: ...
    @property
    def max_ad(self) -> int: ...
    @property
    def temp0(self) -> float: ...
    @property
    def temp1(self) -> float: ...
    @property
    def temp2(self) -> float: ...
    @property
    def reserved_a(self) -> int: ...
    @property
    def reserved_b(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...

class Rect:
    """A rectangle of pixels: columns x ... x + width - 1 of rows y ... y + height - 1."""

    def __init__(self, x: int, y: int, width: int, height: int) -> None: ...
    @property
    def x(self) -> int: ...
    @property
    def y(self) -> int: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def kind(self) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Ellipse:
    """An ellipse: the pixels (x, y) with ((x - cx) / rx)**2 + ((y - cy) / ry)**2 <= 1."""

    def __init__(self, cx: float, cy: float, rx: float, ry: float) -> None: ...
    @property
    def cx(self) -> float: ...
    @property
    def cy(self) -> float: ...
    @property
    def rx(self) -> float: ...
    @property
    def ry(self) -> float: ...
    @property
    def kind(self) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Polygon:
    """A polygon: the pixels whose centre lies inside by the even-odd rule, or on an edge."""

    def __init__(self, vertices: Union[Sequence[Tuple[float, float]], npt.NDArray[np.floating]]) -> None: ...
    @property
    def vertices(self) -> npt.NDArray[np.float64]: ...
    @property
    def kind(self) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Line:
    """A line of pixels from (x1, y1) to (x2, y2), both included, in drawing order."""

    def __init__(self, x1: int, y1: int, x2: int, y2: int) -> None: ...
    @property
    def x1(self) -> int: ...
    @property
    def y1(self) -> int: ...
    @property
    def x2(self) -> int: ...
    @property
    def y2(self) -> int: ...
    @property
    def kind(self) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def parse_region(kind: str, text: str) -> Region: ...

class Histogram:
    """A histogram of the measured temperatures of a region, as numpy.histogram makes it."""

    @property
    def bins(self) -> int: ...
    @property
    def low(self) -> float: ...
    @property
    def high(self) -> float: ...
    @property
    def edges(self) -> npt.NDArray[np.float64]: ...
    @property
    def counts(self) -> npt.NDArray[np.int64]: ...
    @property
    def below_range(self) -> int: ...
    @property
    def above_range(self) -> int: ...

class Stats:
    """Statistics of the object temperatures over a region of the frame."""

    @property
    def region(self) -> Region: ...
    @property
    def rect(self) -> Optional[RectTuple]: ...
    @property
    def pixels(self) -> int: ...
    @property
    def cut(self) -> bool: ...
    @property
    def measured(self) -> int: ...
    @property
    def count(self) -> int: ...
    @property
    def left_out(self) -> int: ...
    @property
    def left_out_by_outcome(self) -> Dict[Outcome, int]: ...
    @property
    def min(self) -> float: ...
    @property
    def max(self) -> float: ...
    @property
    def mean(self) -> float: ...
    @property
    def stddev(self) -> float: ...
    @property
    def std(self) -> float: ...
    @property
    def median(self) -> float: ...
    @property
    def argmin(self) -> Optional[Tuple[int, int]]: ...
    @property
    def argmax(self) -> Optional[Tuple[int, int]]: ...
    @property
    def argmin_index(self) -> Optional[Tuple[int, int]]: ...
    @property
    def argmax_index(self) -> Optional[Tuple[int, int]]: ...
    # percents ... below_share: None when not asked for, a number for one number asked for,
    # an array for a sequence.
    @property
    def percents(self) -> Union[None, float, npt.NDArray[np.float64]]: ...
    @property
    def percentiles(self) -> Union[None, float, npt.NDArray[np.float64]]: ...
    @property
    def histogram(self) -> Optional[Histogram]: ...
    @property
    def above_thresholds(self) -> Union[None, float, npt.NDArray[np.float64]]: ...
    @property
    def above(self) -> Union[None, int, npt.NDArray[np.int64]]: ...
    @property
    def above_share(self) -> Union[None, float, npt.NDArray[np.float64]]: ...
    @property
    def below_thresholds(self) -> Union[None, float, npt.NDArray[np.float64]]: ...
    @property
    def below(self) -> Union[None, int, npt.NDArray[np.int64]]: ...
    @property
    def below_share(self) -> Union[None, float, npt.NDArray[np.float64]]: ...

class Profile:
    """The temperatures along a line, one entry per pixel in drawing order."""

    @property
    def line(self) -> Line: ...
    @property
    def index(self) -> npt.NDArray[np.int64]: ...
    @property
    def x(self) -> npt.NDArray[np.int64]: ...
    @property
    def y(self) -> npt.NDArray[np.int64]: ...
    @property
    def distance(self) -> npt.NDArray[np.float64]: ...
    @property
    def temperature(self) -> npt.NDArray[np.float32]: ...
    @property
    def value(self) -> npt.NDArray[np.float32]: ...
    @property
    def outcome(self) -> npt.NDArray[np.uint8]: ...
    def __len__(self) -> int: ...

class Spot:
    """One pixel measured."""

    @property
    def x(self) -> int: ...
    @property
    def y(self) -> int: ...
    @property
    def ad(self) -> int: ...
    @property
    def temperature(self) -> float: ...
    @property
    def value(self) -> float: ...
    @property
    def outcome(self) -> Outcome: ...

class GpsPosition(NamedTuple):
    """Where a picture was taken: degrees (north, east positive), metres above sea level."""

    latitude: float
    longitude: float
    altitude: Optional[float]

class Exif:
    """The EXIF fields of the picture in front of the measurement data."""

    @property
    def date_time_original(self) -> Optional[str]: ...
    @property
    def date_time(self) -> Optional[str]: ...
    @property
    def capture_time(self) -> Optional[datetime.datetime]: ...
    @property
    def make(self) -> Optional[str]: ...
    @property
    def model(self) -> Optional[str]: ...
    @property
    def camera(self) -> Optional[str]: ...
    @property
    def gps(self) -> Optional[GpsPosition]: ...

class RadiometricFile:
    """A radiometric image file, opened for measuring."""

    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def path(self) -> Optional[str]: ...
    @property
    def closed(self) -> bool: ...
    @property
    def ad(self) -> npt.NDArray[np.uint16]: ...
    def temperatures(
        self,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.float32]: ...
    def outcomes(
        self,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.uint8]: ...
    @overload
    def to_temperature(
        self,
        ad: int,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> np.float32: ...
    @overload
    def to_temperature(
        self,
        ad: npt.ArrayLike,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.float32]: ...
    def convert(
        self,
        ad: npt.ArrayLike,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> Tuple[npt.NDArray[np.float32], npt.NDArray[np.uint8]]: ...
    @overload
    def to_ad(
        self,
        temperature: float,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> np.uint16: ...
    @overload
    def to_ad(
        self,
        temperature: npt.ArrayLike,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.uint16]: ...
    def spot(
        self,
        x: int,
        y: int,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> Spot: ...
    def stats(
        self,
        rect: Optional[Sequence[int]] = None,
        *,
        region: Optional[Region] = None,
        percentiles: Optional[Numbers] = None,
        histogram: Optional[int] = None,
        histogram_range: Optional[Tuple[float, float]] = None,
        above: Optional[Numbers] = None,
        below: Optional[Numbers] = None,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> Stats: ...
    def profile(
        self,
        line: Line,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> Profile: ...
    def isotherm(
        self,
        low: float,
        high: float,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.bool_]: ...
    def region_mask(self, region: Region) -> npt.NDArray[np.bool_]: ...
    @property
    def frame_count(self) -> int: ...
    @property
    def frame_index(self) -> int: ...
    def frame(self, i: int) -> "RadiometricFile": ...
    def temperature_frames(
        self,
        *,
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> npt.NDArray[np.float32]: ...
    @property
    def parameters(self) -> Parameters: ...
    @parameters.setter
    def parameters(self, value: Parameters) -> None: ...
    @property
    def stored_parameters(self) -> Parameters: ...
    @property
    def curve(self) -> Curve: ...
    @property
    def shutter_temperature(self) -> float: ...
    @property
    def shutter_shift(self) -> float: ...
    @property
    def stored_shutter_shift(self) -> Optional[int]: ...
    @property
    def jpeg(self) -> bytes: ...
    @property
    def exif(self) -> Optional[Exif]: ...
    @property
    def picture_size(self) -> Optional[Tuple[int, int]]: ...
    @property
    def user_data(self) -> Optional[bytes]: ...
    @property
    def extra_block(self) -> Optional[bytes]: ...
    def to_bytes(
        self,
        *,
        jpeg: Optional[BytesLike] = None,
        user_data: Optional[BytesLike] = None,
        parameters: Optional[Parameters] = None,
        frame_parameters: Optional[Mapping[int, Parameters]] = None,
    ) -> bytes: ...
    def save_as(
        self,
        path: StrPath,
        jpeg: Optional[BytesLike] = None,
        user_data: Optional[BytesLike] = None,
        parameters: Optional[Parameters] = None,
        frame_parameters: Optional[Mapping[int, Parameters]] = None,
    ) -> None: ...
    def close(self) -> None: ...
    def __enter__(self) -> "RadiometricFile": ...
    def __exit__(
        self,
        exc_type: Optional[type[BaseException]],
        exc: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> None: ...

def open(path: StrPath) -> RadiometricFile: ...
def from_bytes(data: BytesLike) -> RadiometricFile: ...
def encode(
    ad: npt.ArrayLike,
    curve: Union[Curve, Sequence[Curve]],
    *,
    parameters: Union[None, Parameters, Sequence[Optional[Parameters]]] = None,
    shutter_temperature: Union[float, Sequence[float], npt.NDArray[np.floating]] = 25.0,
    shutter_shift: Union[None, int, Sequence[Optional[int]]] = None,
    jpeg: BytesLike = b"",
    user_data: Optional[BytesLike] = None,
    file_type: int = 1,
) -> bytes: ...
def write(
    path: StrPath,
    ad: npt.ArrayLike,
    curve: Union[Curve, Sequence[Curve]],
    *,
    parameters: Union[None, Parameters, Sequence[Optional[Parameters]]] = None,
    shutter_temperature: Union[float, Sequence[float], npt.NDArray[np.floating]] = 25.0,
    shutter_shift: Union[None, int, Sequence[Optional[int]]] = None,
    jpeg: BytesLike = b"",
    user_data: Optional[BytesLike] = None,
    file_type: int = 1,
) -> None: ...
