#include "session/display_options.hpp"

namespace tonvale {

std::string labelling_summary(const DisplayOptions& display, bool pickup) {
    std::string text =
        display.bars_as_printed ? "Bars: as printed" : "Bars: counted from the metre";
    if (pickup && !display.bars_as_printed) {
        // Counted bars then run one ahead of the score's numbers from the first full bar.
        text += " (the score begins with a pickup: tick Bars as Printed in Settings to number "
                "them as the score does)";
    }
    return text + (display.names_as_written ? " · Names: as written" : " · Names: sharps");
}

} // namespace tonvale
