#pragma once

#include <functional>

namespace tonvale {

// Type sizes of the grid's column labels ("{bar}.{beat}"), in pixels.
inline constexpr int COLUMN_LABEL_PIXELS = 16;     // at the natural size
inline constexpr int MAX_COLUMN_LABEL_PIXELS = 22; // zoomed in
inline constexpr int MIN_COLUMN_LABEL_PIXELS = 10; // the smallest still read with ease
inline constexpr double COLUMN_LABEL_GAP = 4;      // pixels kept free between two labels

// The label size a zoom asks for before any label has to fit.
int preferred_label_pixels(double zoom);

// How the labels are set: their size, and every `stride`-th column labelled (the
// columns whose index is a multiple of it).
struct LabelFit {
    int pixels = COLUMN_LABEL_PIXELS;
    int stride = 1;
};

// Whether a label this wide, with the gap, fits in one column.
using LabelFits = std::function<bool(double width)>;
// The width of the widest label at a type size, or of any label that `fits` turns down.
using LabelWidths = std::function<double(int pixels, const LabelFits& fits)>;

// The largest size from `preferred` down to `minimum` at which the widest label and a gap
// fit in one column; when even the smallest does not, that size with the fewest columns
// per label that give the room. A size ruled out by one label needs no other measured.
LabelFit fit_column_labels(double column_width, int preferred, int minimum, double gap,
                           const LabelWidths& widest_at);

} // namespace tonvale
