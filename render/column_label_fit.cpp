#include "render/column_label_fit.hpp"

#include <algorithm>
#include <cmath>

namespace tonvale {

int preferred_label_pixels(double zoom) {
    const auto pixels = static_cast<int>(std::lround(COLUMN_LABEL_PIXELS * zoom));
    return std::clamp(pixels, MIN_COLUMN_LABEL_PIXELS, MAX_COLUMN_LABEL_PIXELS);
}

LabelFit fit_column_labels(double column_width, int preferred, int minimum, double gap,
                           const LabelWidths& widest_at) {
    minimum = std::min(minimum, preferred);
    const LabelFits fits = [&](double width) { return width + gap <= column_width; };
    for (int pixels = preferred; pixels >= minimum; --pixels) {
        if (fits(widest_at(pixels, fits))) {
            return {pixels, 1};
        }
    }
    const double needed = widest_at(minimum, [](double) { return true; }) + gap;
    const auto stride = static_cast<int>(std::ceil(needed / std::max(column_width, 1.0)));
    return {minimum, std::max(1, stride)};
}

} // namespace tonvale
