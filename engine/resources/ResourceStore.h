// Templates and text resources by path. (Placeholder.)
#pragma once

namespace engine {

class ResourceStore {};

}  // namespace engine
