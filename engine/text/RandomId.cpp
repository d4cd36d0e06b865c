// Random ids from std::random_device.
#include "engine/text/RandomId.h"

#include <cstdint>
#include <random>

namespace engine {

// Each of four 32-bit draws gives eight digits, lowest four bits first: 0x1234abcd is written
// "dcba4321", and zero digits are kept.
std::string RandomHexId() {
    static const char* digits = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) id += digits[bits & 15];
    }
    return id;
}

}  // namespace engine
