// The load entry point of irtemp.dll. Loading the library starts nothing and
// opens nothing: the registry of open handles is a static object that is
// ready before the first export runs. Unloading closes nothing either; a
// host closes its handles with FPGA_close.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
