/*
 * Turns command-line arguments into a published document in one pass. The options are parsed, the
 * inputs they name are read into a PublishInput, BuildPublished makes the text from it, and
 * CheckPublished judges that text before anything is written. The helpers report trouble through
 * one shared error string, which PublishCommand prints. The output file is also an input: when no
 * version is given, the next one is derived from the document already there, so it has to be read
 * before it is replaced.
 */
#include "tools/PublishCommand.h"

#include <filesystem>
#include <fstream>

#include "tools/Args.h"
#include "tools/DesignFile.h"
#include "tools/Publish.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

struct PublishArgs {
    std::string file, design, tuning, version, variant, outFile = "remote-config.json";
    NewExperiment experiment;
    bool hasExperiment = false;
};

// True means the option belongs to this group, even when its value was bad; the failure is then in
// `error`, which ends the caller's loop. False leaves `args` where it was, so ParsePublishArgs can
// try the same word against its own options.
bool TakeExperimentOption(const std::string& o, ArgReader& args, PublishArgs& a,
                          std::string& error) {
    std::string v;
    if (o == "--experiment") {
        if (args.Value(o, a.experiment.id, error)) a.hasExperiment = true;
    } else if (o == "--variant") {
        args.Value(o, a.variant, error);
    } else if (o == "--weight") {
        if (!args.Value(o, v, error)) return true;
        auto n = ParseInt(v, 1, 99);
        if (!n) error = "--weight takes the variant's share, 1 to 99 percent, not '" + v + "'";
        // After a refused number the 50 is only a filler, since the error set above stops the
        // command before the weight is used.
        a.experiment.weight = n.value_or(50);
    } else if (o == "--audience") {
        if (!args.Value(o, a.experiment.audience, error)) return true;
        if (a.experiment.audience != "all" && a.experiment.audience != "new")
            error = "--audience takes all or new, not '" + a.experiment.audience + "'";
    } else if (o == "--start") {
        args.Value(o, a.experiment.start, error);
    } else {
        return false;
    }
    return true;
}

bool ParsePublishArgs(const std::vector<std::string>& argv, PublishArgs& a, std::string& error) {
    ArgReader args(argv);
    // The loop ends at the first error, so a later argument cannot overwrite its message.
    while (!args.Done() && error.empty()) {
        std::string o = args.Next();
        if (TakeExperimentOption(o, args, a, error)) continue;
        if (o == "--design")
            args.Value(o, a.design, error);
        else if (o == "--tuning")
            args.Value(o, a.tuning, error);
        else if (o == "--version")
            args.Value(o, a.version, error);
        else if (o == "--out")
            args.Value(o, a.outFile, error);
        else if (o.rfind("--", 0) == 0 || !a.file.empty())
            error = "unknown option '" + o + "'";
        else
            a.file = o;
    }
    // The two flags must be equal: both given or neither. An empty --variant value counts as not
    // given.
    if (error.empty() && a.hasExperiment != !a.variant.empty())
        error = "--experiment and --variant go together";
    const char* kVersionChars = "0123456789._-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // An empty version passes, because it means that Gather picks one.
    if (error.empty() && !a.version.empty() &&
        (a.version.size() > 32 || a.version.find_first_not_of(kVersionChars) != std::string::npos))
        error = "--version takes up to 32 letters, digits, '.', '-' and '_'";
    return error.empty();
}

bool Read(const std::string& path, std::string& text, std::string& error) {
    std::string reason;
    if (engine::ReadOutsideFile(path, text, reason)) return true;
    error = "cannot read " + path + ": " + reason;
    return false;
}

// Reads every input named on the command line into `in`.
bool Gather(const PublishArgs& a, PublishInput& in, std::string& error) {
    if (!Read(a.file.empty() ? BuiltInDesignPath() : a.file, in.base, error)) return false;
    if (!a.design.empty()) {
        std::string text;
        if (!Read(a.design, text, error)) return false;
        in.design = text;
    }
    if (!a.tuning.empty()) {
        std::string text;
        engine::JsonError e;
        if (!Read(a.tuning, text, error)) return false;
        // Text that parses must still be an object: a list such as [1, 2] is refused here.
        if (!engine::ParseOutsideJson(text, in.tuning, e) || !in.tuning.is_object()) {
            error = a.tuning + ": tuning values are a JSON object of key to value";
            return false;
        }
    }
    if (a.hasExperiment) {
        // The id, weight, audience and start come from the options; the values are then filled in
        // from the variant's file.
        in.experiment = a.experiment;
        std::string text;
        if (!Read(a.variant, text, error) || !VariantValues(text, in.experiment->values, error))
            return false;
    }
    // Failing to read the old output is no error, so its reason is dropped.
    std::string previous, ignored;
    // A version from the command line wins. Without one, a readable output file gives its
    // successor, and a first publication to a new path gets "1".
    in.version = !a.version.empty()                                      ? a.version
                 : engine::ReadOutsideFile(a.outFile, previous, ignored) ? NextVersion(previous)
                                                                         : "1";
    in.date = UtcNow();
    return true;
}

}  // namespace

// Returns 0 once the file is in place, 2 when the arguments or inputs are unusable, and 1 when the
// checker finds errors or the file cannot be written.
int PublishCommand(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    PublishArgs a;
    std::string error, doc;
    if (!ParsePublishArgs(argv, a, error)) {
        err << "publish: " << error << '\n';
        return 2;
    }
    PublishInput in;
    if (!Gather(a, in, error) || !BuildPublished(in, doc, error)) {
        err << "publish: " << error << '\n';
        return 2;
    }
    PrepareGameRules();
    int errors = 0, warnings = 0;
    // Every finding is printed before the decision, so one run shows all the errors. Warnings go
    // to `out` and do not stop the publication.
    for (const CheckFinding& f : CheckPublished(doc)) {
        bool isError = f.severity == game::FindingSeverity::Error;
        (isError ? errors : warnings)++;
        (isError ? err : out) << "publish: " << (isError ? "error: " : "warning: ") << f.text
                              << '\n';
    }
    if (errors > 0) {
        err << "publish: " << errors << (errors == 1 ? " error" : " errors")
            << "; nothing written\n";
        return 1;
    }
    // Written beside and renamed over, so a server reading the file never sees half of it.
    fs::path tmp = a.outFile + ".tmp";
    {
        // The inner scope closes the stream before the rename. A failed open needs no test of its
        // own, because it leaves the stream in a failed state that the flush check also catches.
        std::ofstream file(tmp, std::ios::binary);
        file << doc;
        if (!file.flush()) error = "cannot write " + tmp.string();
    }
    std::error_code ec;
    if (error.empty()) fs::rename(tmp, a.outFile, ec);
    if (!error.empty() || ec) {
        // This call overwrites `ec`, so the message below is chosen by `error` alone: empty means
        // that the rename was what failed.
        fs::remove(tmp, ec);
        err << "publish: " << (error.empty() ? "cannot write " + a.outFile : error) << '\n';
        return 1;
    }
    out << "published version " << in.version << " (" << in.date << " UTC) to " << a.outFile
        << (warnings ? ", with " + std::to_string(warnings) + " warnings" : "") << '\n';
    return 0;
}

}  // namespace tools
