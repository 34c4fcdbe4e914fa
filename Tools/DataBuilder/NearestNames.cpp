/*
 * Ranks candidate names by edit distance to a given name, ignoring case, and quotes the closest
 * ones for a message.
 */
#include "Tools/DataBuilder/NearestNames.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace
{
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
    {
        // Before pass i, row[j] is the distance from the first i - 1 characters of a to the first
        // j of b. The single row is overwritten in place, so diagonal keeps the old row[j - 1] for
        // the substitution case.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
} // namespace

std::string NearestNames(const std::string& name, const std::vector<std::string>& candidates)
{
    std::vector<std::pair<size_t, size_t>> ranked;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const size_t distance = EditDistance(name, candidates[i]);
        // The limit grows with the candidate: one of 4 characters may differ by 2, one of 10 by 5.
        if (distance <= std::max<size_t>(2, candidates[i].size() / 2))
            ranked.emplace_back(distance, i);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i)
        text += (text.empty() ? "\"" : ", \"") + candidates[ranked[i].second] + "\"";
    return text;
}
