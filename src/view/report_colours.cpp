/*
 * Computes the contrast ratio of two colours from their relative luminance, a weighted sum of the
 * linearised sRGB channels.
 */
#include "view/report_colours.h"

#include <algorithm>
#include <cmath>

namespace arborin::view {

namespace {

// One sRGB channel as linear light.
double linear(std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(Rgb colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

} // namespace

double contrast_ratio(Rgb first, Rgb second) {
    const double a = luminance(first);
    const double b = luminance(second);
    // Adding 0.05 keeps black finite: black against white gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace arborin::view
