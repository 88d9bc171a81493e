/* irtemp's version. CMake reads it from here, so this header is the one
 * place that names it. */
#ifndef IRTEMP_VERSION_H
#define IRTEMP_VERSION_H

/* The major version: a new one changes the shared library's soname. */
#define IRTEMP_VERSION_MAJOR 0
/* The minor version: new capabilities, compatible with the last. */
#define IRTEMP_VERSION_MINOR 2
/* The patch version: mended faults. */
#define IRTEMP_VERSION_PATCH 0

#define IRTEMP_VERSION_TEXT_(major, minor, patch) #major "." #minor "." #patch
/* "major.minor.patch" of three numbers, as a string literal. */
#define IRTEMP_VERSION_TEXT(major, minor, patch) IRTEMP_VERSION_TEXT_(major, minor, patch)
/* The version as text, "0.2.0": what irtemp --version, the libraries and
 * Python's irtemp.__version__ say. */
#define IRTEMP_VERSION_STRING IRTEMP_VERSION_TEXT(IRTEMP_VERSION_MAJOR, IRTEMP_VERSION_MINOR, IRTEMP_VERSION_PATCH)

#endif /* IRTEMP_VERSION_H */
