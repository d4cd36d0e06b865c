// Info / warning / error log. (Placeholder.)
#pragma once

#include <string_view>

namespace engine {

struct Log {
    static void Info(std::string_view) {}
    static void Warning(std::string_view) {}
    static void Error(std::string_view) {}
};

}  // namespace engine
