// The command line: one argument per line of the input. Parsing never fails without saying why.
#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (char c : fuzz::Text(data, size)) {
        if (c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    std::string error;
    std::optional<app::Options> options = app::ParseOptions(args, error);
    fuzz::Require(options.has_value() || !error.empty(), "a refused command line says why");
    if (options) {
        fuzz::Require(options->screenWidth >= 16 && options->screenHeight >= 16, "a real screen");
    }
    return 0;
}
