// The 32-bit signed range that the driver's counts, sizes and coordinates
// must fit, and the conversions into it from wider integers and from floating
// point.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

inline constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
// 2^31, the first floating-point value past the top of the range.
inline constexpr float int32_span = 2147483648.0f;

// True when the whole number `whole` (already truncated) lies in the range;
// NaN does not.
template <std::floating_point Float>
constexpr bool fits_int32(Float whole) {
    return whole >= -static_cast<Float>(int32_span) && whole < static_cast<Float>(int32_span);
}

// `value` truncated toward zero, held at the ends of the range; NaN gives 0.
template <std::floating_point Float>
std::int32_t truncated_to_int32(Float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<Float>(int32_span)) {
        return int32_max;
    }
    if (value < -static_cast<Float>(int32_span)) {
        return int32_min;
    }
    return static_cast<std::int32_t>(value);
}

// `value` held at the ends of the range.
constexpr std::int32_t clamped_to_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, int32_min, int32_max));
}
