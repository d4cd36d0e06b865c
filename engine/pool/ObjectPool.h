// Lends inactive instances of templates by name. (Placeholder.)
#pragma once

namespace engine {

class ObjectPool {};

}  // namespace engine
