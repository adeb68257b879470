// Visibility of the imaging library's classes: exported with default
// visibility so that every module shares one type identity with the library.
#pragma once

#define ATIL_EXPORT __attribute__((visibility("default")))
