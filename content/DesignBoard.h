// Points the level design's load rules at this game's board: its slots per side, its
// registered unit templates and the cards that give each unit its hit points and damage. The
// app and the design checker both call it once the content is registered, so both judge a
// design by the same board.
#pragma once

namespace content {

void WireLevelDesignBoard();
void UnwireLevelDesignBoard();

}  // namespace content
