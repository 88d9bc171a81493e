"""Type stubs of irtemp: the radiometric image files of the infrared camera, as numpy arrays."""

import enum
import os
from types import TracebackType
from typing import Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str

FRAME_WIDTH: int
FRAME_HEIGHT: int
PARAMETER_NAMES: Tuple[str, ...]

StrPath = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
BytesLike = Union[bytes, bytearray, memoryview, npt.NDArray[np.uint8]]
Rect = Tuple[int, int, int, int]

class FormatError(ValueError):
    """The file is not a radiometric image file, or its measurement data are damaged."""

    path: Optional[str]
    kind: str
    part: Optional[str]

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

class Stats:
    """Statistics of the object temperatures over a rectangle of the frame."""

    @property
    def rect(self) -> Rect: ...
    @property
    def count(self) -> int: ...
    @property
    def left_out(self) -> int: ...
    @property
    def min(self) -> float: ...
    @property
    def max(self) -> float: ...
    @property
    def mean(self) -> float: ...
    @property
    def std(self) -> float: ...
    @property
    def argmin(self) -> Optional[Tuple[int, int]]: ...
    @property
    def argmax(self) -> Optional[Tuple[int, int]]: ...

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
        emissivity: float = ...,
        ambient: float = ...,
        humidity: float = ...,
        reflected: float = ...,
        distance: float = ...,
        offset: float = ...,
    ) -> Stats: ...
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
    def user_data(self) -> Optional[bytes]: ...
    @property
    def extra_block(self) -> Optional[bytes]: ...
    def to_bytes(
        self,
        *,
        jpeg: Optional[BytesLike] = None,
        user_data: Optional[BytesLike] = None,
        parameters: Optional[Parameters] = None,
    ) -> bytes: ...
    def save_as(
        self,
        path: StrPath,
        jpeg: Optional[BytesLike] = None,
        user_data: Optional[BytesLike] = None,
        parameters: Optional[Parameters] = None,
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
    curve: Curve,
    *,
    parameters: Optional[Parameters] = None,
    shutter_temperature: float = 25.0,
    shutter_shift: Optional[int] = None,
    jpeg: BytesLike = b"",
    user_data: Optional[BytesLike] = None,
    file_type: int = 1,
) -> bytes: ...
def write(
    path: StrPath,
    ad: npt.ArrayLike,
    curve: Curve,
    *,
    parameters: Optional[Parameters] = None,
    shutter_temperature: float = 25.0,
    shutter_shift: Optional[int] = None,
    jpeg: BytesLike = b"",
    user_data: Optional[BytesLike] = None,
    file_type: int = 1,
) -> None: ...
