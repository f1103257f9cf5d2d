#include "cli/commands.hpp"

#include <iostream>

namespace tonvale::cli {

int run_timeline(const std::vector<std::string>&) {
    std::cerr << "tonvale-cli: timeline is not available yet\n";
    return 1;
}

} // namespace tonvale::cli
