// Walks a command line's words, for the game's options (app/Options.cpp) and the designer
// tools' (tools/): options with a value (`--name value`) and plain words, one reader for both.
//
//   ArgReader args(words);
//   while (!args.Done()) {
//       std::string a = args.Next();
//       if (a == "--out" && !args.Value(a, outDir, error)) break;
//   }
#pragma once

#include <string>
#include <vector>

namespace app {

class ArgReader {
public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}
    bool Done() const { return i_ >= args_.size(); }
    const std::string& Peek() const { return args_[i_]; }
    std::string Next() { return args_[i_++]; }
    // The value after an option; false with `error` ("--name needs a value") when it is missing.
    bool Value(const std::string& option, std::string& out, std::string& error) {
        if (Done()) {
            error = option + " needs a value";
            return false;
        }
        out = Next();
        return true;
    }

private:
    std::vector<std::string> args_;
    size_t i_ = 0;
};

}  // namespace app
