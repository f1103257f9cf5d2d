#pragma once

#include <cstddef>

namespace tonvale {

// Whether an element name equals a literal. Unrolled by the compiler and stops at the
// first differing character (so never reads past the name's end): the DOM walk compares
// names of every child it passes, where a strcmp call per child would cost more.
template <std::size_t N> inline bool name_is(const char* name, const char (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name[i] != literal[i]) {
            return false;
        }
    }
    return true;
}

} // namespace tonvale
