// A companion library of the printer engine. Drivers never load it: they pass
// its path to InitJob. It carries only its own name, to tell the files apart.
#include <cstdint>

#ifndef COMPANION_NAME
#error "COMPANION_NAME must name the library"
#endif

extern "C" __attribute__((visibility("default"))) const char* CompanionName() { return COMPANION_NAME; }
