#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The q-quantile of values, nearest rank: 0 <= q <= 1, values not empty.
inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}
