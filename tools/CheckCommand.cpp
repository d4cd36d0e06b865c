/*
 * Takes the named files one at a time, gathers findings for each and prints them under the file's
 * name. The rules are prepared once before the loop because CheckDocument needs a wired board. A
 * file that cannot be read becomes an error finding of its own, so the files after it are still
 * checked.
 */
#include "tools/CheckCommand.h"

#include "engine/json/OutsideJson.h"
#include "tools/Check.h"

namespace tools {

int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        // Exit code 2 keeps a missing argument apart from 1, which means a file had errors.
        err << "check: needs at least one FILE\n";
        return 2;
    }
    PrepareGameRules();
    bool anyError = false;
    for (const std::string& file : args) {
        std::vector<CheckFinding> findings;
        std::string text, reason;
        if (!engine::ReadOutsideFile(file, text, reason))
            findings.push_back({game::FindingSeverity::Error, "cannot be read: " + reason});
        else
            findings = CheckDocument(text);
        int errors = 0, warnings = 0;
        // One pass per severity keeps the order CheckDocument gave within each group, without a
        // sort.
        for (auto severity : {game::FindingSeverity::Error, game::FindingSeverity::Warning})
            for (const CheckFinding& f : findings) {
                if (f.severity != severity) continue;
                bool isError = severity == game::FindingSeverity::Error;
                (isError ? errors : warnings)++;
                out << file << ": " << (isError ? "error: " : "warning: ") << f.text << '\n';
            }
        out << file << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning" : " warnings") << '\n';
        anyError = anyError || errors > 0;
    }
    return anyError ? 1 : 0;
}

}  // namespace tools
