/* irtemp's version. CMake reads it from here, so this header is the one
 * place that names it. */
#ifndef IRTEMP_VERSION_H
#define IRTEMP_VERSION_H

#define IRTEMP_VERSION_MAJOR 0
#define IRTEMP_VERSION_MINOR 2
#define IRTEMP_VERSION_PATCH 0

#define IRTEMP_VERSION_TEXT_(major, minor, patch) #major "." #minor "." #patch
#define IRTEMP_VERSION_TEXT(major, minor, patch) IRTEMP_VERSION_TEXT_(major, minor, patch)
#define IRTEMP_VERSION_STRING IRTEMP_VERSION_TEXT(IRTEMP_VERSION_MAJOR, IRTEMP_VERSION_MINOR, IRTEMP_VERSION_PATCH)

#endif /* IRTEMP_VERSION_H */
