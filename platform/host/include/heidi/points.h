// Points and rectangles of the host renderer.
#pragma once

#include <cstdint>

// A point in floating-point space (clip outlines and clip tests).
struct HT_Point {
    float x;
    float y;
    float z;
};

// A point in integer device coordinates.
struct HT_DCI_Point {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
};

// A point in floating-point device coordinates.
struct HT_DC_Point {
    float x;
    float y;
    float z;
};

// A rectangle in integer device coordinates, edges included.
struct HT_Int_Rectangle {
    std::int32_t left;
    std::int32_t right;
    std::int32_t bottom;
    std::int32_t top;
};
