// JSON records: whatever the text, a record that was read writes text that reads back as the
// same record (numbers in range, non-finite floats included).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/Record.h"
#include "game/data/AllyData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzzrecords {

enum class Mode { Off, On };
MB_JSON_ENUM_AS_INT(Mode)

struct Inner {
    std::string name;
    std::vector<int> values;
    std::vector<float> weights;
};
MB_JSON_RECORD(Inner, name, values, weights)

struct Everything {
    bool flag = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    int i32 = 0;
    unsigned u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    Mode mode = Mode::Off;
    Inner one;
    std::vector<Inner> many;
    game::AllyData ally;
};
MB_JSON_RECORD(Everything, flag, i8, u8, i16, i32, u32, i64, u64, f, d, text, mode, one, many, ally)

}  // namespace fuzzrecords

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecords::Everything first;
    if (!engine::FromJson(fuzz::Text(data, size), first)) return 0;
    std::string written = engine::ToJson(first);
    fuzzrecords::Everything second;
    second.i32 = 12345;  // any default left over would show in the text
    fuzz::Require(engine::FromJson(written, second), "written text reads back");
    fuzz::Require(engine::ToJson(second) == written, "a record reads back as itself");
    return 0;
}
