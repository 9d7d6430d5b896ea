// The level editor's arranging rules as plain computations over positions and lists, so that the commands that
// align, space, reorder and sort the selection stay thin: aligning to an edge or the centre, spacing bricks
// evenly along their spread, and moving selected entries of a drawing-order list forward or back.
#pragma once

#include "engine/object/FPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

enum EAlignment { kAlignLeft, kAlignRight, kAlignCenterHorizontal, kAlignTop, kAlignBottom, kAlignCenterVertical };

// Whether the alignment sets x (else y).
inline bool AlignsX(EAlignment alignment) {
    return alignment == kAlignLeft || alignment == kAlignRight || alignment == kAlignCenterHorizontal;
}

// The coordinate every selected object takes: the smallest, the largest or the rounded mean of the positions.
float ComputeAlignValue(EAlignment alignment, const std::vector<CFPoint>& positions);

// The evenly spaced positions of n >= 2 bricks, in the order of the given positions (fewer: unchanged).
std::vector<CFPoint> ComputeEvenSpacing(const std::vector<CFPoint>& positions);

enum EOrderChange { kBringForward, kBringToFront, kSendToBack, kSendBackward };

// Applies one ordering command to a drawing-order list: every selected entry in selection order is moved as the
// command says, passing over (or stopping at) entries that are themselves selected. Entries not in the list are
// left alone.
template <typename T>
void ChangeDrawingOrder(std::vector<T*>& list, const std::vector<T*>& selected, EOrderChange change) {
    auto isSelected = [&selected](T* item) {
        return std::find(selected.begin(), selected.end(), item) != selected.end();
    };
    const int n = static_cast<int>(list.size());
    for (T* item : selected) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end())
            continue;
        const int i = static_cast<int>(found - list.begin());
        int j = i;
        switch (change) {
        case kBringForward:
            if (i == n - 1)
                continue;
            j = i + 1;
            while (j < n - 1 && isSelected(list[static_cast<size_t>(j)]))
                ++j;
            break;
        case kBringToFront:
            if (i == n - 1)
                continue;
            j = n - 1;
            break;
        case kSendToBack:
            if (i == 0)
                continue;
            j = 0;
            break;
        case kSendBackward:
            if (i == 0)
                continue;
            j = i - 1;
            while (j > 0 && isSelected(list[static_cast<size_t>(j)]))
                --j;
            break;
        }
        list.erase(list.begin() + i);
        list.insert(list.begin() + j, item);
    }
}

// Sorts the selected entries by x + y, largest first, and moves each to the end of the list unless it already is
// last: the selection ends on top, the entry nearest the top-left corner drawn last.
template <typename T, typename PositionOf>
void AutomaticZSort(std::vector<T*>& list, std::vector<T*> selected, PositionOf positionOf) {
    std::stable_sort(selected.begin(), selected.end(), [&positionOf](T* a, T* b) {
        const CFPoint pa = positionOf(a);
        const CFPoint pb = positionOf(b);
        return pa.x + pa.y > pb.x + pb.y;
    });
    for (T* item : selected) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found == list.end() || found + 1 == list.end())
            continue;
        list.erase(found);
        list.push_back(item);
    }
}
