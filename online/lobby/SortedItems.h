#pragma once

// The order of the lobby's sortable lists (seeks, games): each column has
// a comparison giving -1, 0 or 1 for the ascending order and a direction
// flag. A new item goes before the first item it precedes in the order
// shown (equal items do not stop the walk, so it lands after them); a sort
// keeps equal items in the order they had.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class Item, class Compare>
size_t SortedPlace(const std::vector<Item> &items, const Item &item, Compare compare, bool ascending)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const int c = compare(item, items[i]);
        if (ascending ? c < 0 : c > 0)
            return i;
    }
    return items.size();
}

template <class Item, class Compare> void SortItems(std::vector<Item> &items, Compare compare, bool ascending)
{
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) { return compare(a, b) < 0; });
    if (!ascending)
        std::reverse(items.begin(), items.end());
}

// -1, 0 or 1 for two numbers.
inline int CompareNumbers(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }
