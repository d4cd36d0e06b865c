// The Experiments key: any text gives experiments the assignment can use, and every install is
// put in one of their variants with weight, or outside the audience.
#include <cmath>

#include "tests/fuzz/FuzzSupport.h"
#include "vsdk/config/Experiments.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    std::vector<vsdk::Experiment> experiments =
        vsdk::ParseExperiments(std::string(fuzz::Text(data, size)), errors);
    for (const vsdk::Experiment& e : experiments) {
        double total = 0;
        for (const vsdk::ExperimentVariant& v : e.variants) {
            fuzz::Require(std::isfinite(v.weight) && v.weight >= 0, "a usable weight");
            total += v.weight;
        }
        fuzz::Require(total > 0, "weights that share out the buckets");
    }
    vsdk::ExperimentAssignments now = vsdk::AssignExperiments(
        experiments, {}, "0123456789abcdef0123456789abcdef", "2027-01-10 12:00:00");
    for (const vsdk::Experiment& e : experiments) {
        const std::string& name = now[e.id];
        const vsdk::ExperimentVariant* v = e.Find(name);
        fuzz::Require(name.empty() || (v && v->weight > 0), "a variant that takes installs");
    }
    return 0;
}
