// Where the board's slots lie. Ally slots run in rows of five: slots 0-4 are the front row
// (nearest the enemy), 5-9 the middle, 10-14 the back row nearest the camera, where bought
// units land first. Enemy slot i faces ally slot i across the centre line z = 0, so the
// enemy's front row is 0-4 as well. Slot 0 is at -x on both sides.
#pragma once

#include "engine/math/Math.h"

namespace content {

inline constexpr int kSlotsPerSide = 15;
inline constexpr int kSlotsPerRow = 5;
inline constexpr float kSlotSpacing = 1.6f;
// Gap from the centre line to the middle of a front-row slot.
inline constexpr float kFrontRowZ = 1.6f;
// Ray casts from the camera find the board on this layer (mask 1 << 8).
inline constexpr int kBoardLayer = 8;

inline engine::Vector3 AllySlotPosition(int slot) {
    int row = slot / kSlotsPerRow, col = slot % kSlotsPerRow;
    return {(col - 2) * kSlotSpacing, 0, -(kFrontRowZ + row * kSlotSpacing)};
}

inline engine::Vector3 EnemySlotPosition(int slot) {
    engine::Vector3 p = AllySlotPosition(slot);
    return {p.x, 0, -p.z};
}

// Half the side of the square cell around each slot.
inline constexpr float kCellHalf = kSlotSpacing / 2;
// The board surface: every cell of both sides, centred on the origin.
inline constexpr float kBoardWidth = kSlotsPerRow * kSlotSpacing;
inline constexpr float kBoardDepth = 2 * (kFrontRowZ + 2 * kSlotSpacing + kCellHalf);

}  // namespace content
