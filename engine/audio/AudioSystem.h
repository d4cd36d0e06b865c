// Audio backend selection. (Placeholder.)
#pragma once

namespace engine {

class AudioSystem {};

}  // namespace engine
