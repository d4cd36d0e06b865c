// The preference store. (Placeholder.)
#pragma once

namespace engine {

class Preferences {};

}  // namespace engine
