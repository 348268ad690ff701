#pragma once
// Paint box sizes the view benchmarks drew on, by view name, for the summary table.
#include <map>
#include <string>
#include <utility>

inline std::map<std::string, std::pair<int, int>>& benchsizes()
{
    static std::map<std::string, std::pair<int, int>> sizes;
    return sizes;
}
