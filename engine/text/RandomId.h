// 128 random bits as 32 lower-case hex digits, from the system's random source: install and
// session ids, which must never be derived from the device or repeat between installs.
#pragma once

#include <string>

namespace engine {

std::string RandomHexId();

}  // namespace engine
