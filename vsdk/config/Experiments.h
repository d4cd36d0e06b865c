// A/B experiments served in the remote configuration's `Experiments` key: each experiment has an
// id, an audience and weighted variants, each variant a set of remote values. An install is put
// in a variant by hashing its id with the experiment's id into one of 10000 buckets, and keeps
// that variant (saved in ExperimentAssignments) also when the weights change later.
//
//   std::vector<std::string> errors;
//   auto experiments = vsdk::ParseExperiments(text, errors);           // refused ones left out
//   auto now = vsdk::AssignExperiments(experiments, saved, id, firstStart);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/IRemoteConfigService.h"
#include "engine/text/DateTime.h"

namespace vsdk {

struct ExperimentVariant {
    std::string name;
    double weight = 0;
    // Remote key -> the value as the service would serve it (text; objects as their JSON).
    std::vector<std::pair<std::string, std::string>> values;
};

struct Experiment {
    std::string id;
    bool newInstallsOnly = false;  // audience "new": installs first started at `start` or later
    engine::DateTime start;
    std::vector<ExperimentVariant> variants;

    const ExperimentVariant* Find(const std::string& variant) const;
};

// Experiment id -> variant name; "" for an install outside the experiment's audience.
using ExperimentAssignments = std::map<std::string, std::string>;

inline const std::string kExperimentAssignmentsKey = "ExperimentAssignments";
inline constexpr int kExperimentBuckets = 10000;

// The experiments of the key's text (a JSON array). What is malformed is refused with one line
// in `errors` each: the whole document, or one experiment, which is then left out.
std::vector<Experiment> ParseExperiments(const std::string& text, std::vector<std::string>& errors);

// FNV-1a, 64 bits.
uint64_t Fnv1a64(const std::string& text);
// hash(installId + "/" + experimentId) mod 10000.
int ExperimentBucket(const std::string& installId, const std::string& experimentId);
// The variant whose share of the weights holds the bucket.
const ExperimentVariant& VariantForBucket(const Experiment& experiment, int bucket);

// The assignments in force: a saved one is kept while its variant still exists; a new one
// follows the audience and the bucket. Only the experiments given appear in the result.
ExperimentAssignments AssignExperiments(const std::vector<Experiment>& experiments,
                                        const ExperimentAssignments& saved,
                                        const std::string& installId,
                                        const std::string& firstStart);

// The saved key's text and back; a malformed text reads as no assignment (with `error` set).
ExperimentAssignments ParseAssignments(const std::string& text, std::string& error);
std::string AssignmentsText(const ExperimentAssignments& assignments);

// One variant's values served as a remote-configuration document, so they are merged by the
// same rules as the document's own keys.
class VariantValues : public engine::IRemoteConfigService {
public:
    explicit VariantValues(const ExperimentVariant& variant) : variant_(variant) {}
    engine::FetchStatus LastFetchStatus() const override { return engine::FetchStatus::Success; }
    std::vector<std::string> Keys() const override;
    bool GetString(const std::string& key, std::string& out) const override;
    bool GetDouble(const std::string& key, double& out) const override;
    bool GetInt64(const std::string& key, int64_t& out) const override;

private:
    const std::string* Find(const std::string& key) const;
    const ExperimentVariant& variant_;
};

}  // namespace vsdk
