#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tivrel::bench {

// The value at a fraction of the sorted values (nearest rank); 0 for no values.
inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size()) + 0.5);
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace tivrel::bench
