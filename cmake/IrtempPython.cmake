# The Python module (python/): option IRTEMP_BUILD_PYTHON, on by default in
# a native build of this project itself when a Python with its development
# files and pybind11 are found; off in a host's build and in cross builds.
#
# The interpreter is Debian's own, /usr/bin/python3, where it exists: the one
# that Debian's numpy, pybind11 and pytest belong to (another python3 may come
# first on PATH). -DPython_EXECUTABLE=... builds for another one.

if(IRTEMP_TOP_LEVEL AND NOT CMAKE_CROSSCOMPILING)
  set(_irtemp_python_wanted ON)
else()
  set(_irtemp_python_wanted OFF)
endif()
if(DEFINED IRTEMP_BUILD_PYTHON)
  set(_irtemp_python_wanted ${IRTEMP_BUILD_PYTHON})
endif()

set(_irtemp_python_found OFF)
if(_irtemp_python_wanted)
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter of the module")
  endif()
  find_package(Python 3.7 COMPONENTS Interpreter Development.Module QUIET)
  if(Python_FOUND)
    # Debian's python3-pybind11 knows where its CMake files are;
    # pybind11-dev also puts them where CMake looks by itself.
    execute_process(COMMAND ${Python_EXECUTABLE} -c "import pybind11; print(pybind11.get_cmake_dir())"
      OUTPUT_VARIABLE _irtemp_pybind11_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(PYBIND11_FINDPYTHON ON)
    find_package(pybind11 2.6 CONFIG QUIET HINTS ${_irtemp_pybind11_dir})
    if(pybind11_FOUND)
      set(_irtemp_python_found ON)
    endif()
  endif()
endif()

if(DEFINED IRTEMP_BUILD_PYTHON)
  option(IRTEMP_BUILD_PYTHON "Build the Python module irtemp (needs pybind11 and Python's development files)" OFF)
  if(IRTEMP_BUILD_PYTHON AND NOT _irtemp_python_found)
    message(FATAL_ERROR "IRTEMP_BUILD_PYTHON=ON needs Python ${Python_EXECUTABLE} with its development files "
                        "and pybind11 (Debian: python3-dev, pybind11-dev or python3-pybind11)")
  endif()
else()
  option(IRTEMP_BUILD_PYTHON "Build the Python module irtemp (needs pybind11 and Python's development files)"
         ${_irtemp_python_found})
  if(_irtemp_python_wanted AND NOT _irtemp_python_found)
    message(STATUS "pybind11 or Python's development files not found: the Python module is not built")
  endif()
endif()
