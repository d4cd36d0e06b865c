// Registers every scene the game can load, by name, with the engine's scene manager.
#pragma once

namespace content {

void RegisterScenes();

}  // namespace content
