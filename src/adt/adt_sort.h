#pragma once
// In-place sorts over random-access ranges with a "less" comparator: a stable
// insertion sort, and a quicksort (Hoare partition round the middle element)
// that finishes ranges of at most seven elements by insertion.

#include "adt/adt_assert.h"

#include <utility>

namespace adt {

// An element moves only past strictly greater ones. The range must not be
// empty.
template <typename Iter, typename Less>
void InsertionSort(Iter first, Iter last, Less less)
{
    ADT_ASSERT(first < last && "iter_f < iter_e");
    for (Iter i = first + 1; i < last; ++i) {
        for (Iter j = i; j > first && less(*j, *(j - 1)); --j)
            std::swap(*j, *(j - 1));
    }
}

// Equal keys keep no particular order.
template <typename Iter, typename Less>
void QuickSort(Iter first, Iter last, Less less)
{
    while (last - first > 7) {
        Iter mid = first + (last - first) / 2;
        // The pivot is kept at the front so that swaps cannot move it.
        std::swap(*first, *mid);
        Iter i = first, j = last;
        for (;;) {
            do
                ++i;
            while (i < last && less(*i, *first));
            do
                --j;
            while (less(*first, *j));
            if (i >= j)
                break;
            std::swap(*i, *j);
        }
        std::swap(*first, *j);
        if (j - first < last - j) {
            QuickSort(first, j, less);
            first = j + 1;
        } else {
            QuickSort(j + 1, last, less);
            last = j;
        }
    }
    if (last - first > 1)
        InsertionSort(first, last, less);
}

} // namespace adt
