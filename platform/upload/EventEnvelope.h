// What every analytics event carries besides its name and values, so that events from many
// installs can be told apart, ordered and de-duplicated at the receiving end: the install id, a
// per-install sequence number that is never reused (also across kills), the session, the device
// time in UTC milliseconds, the app version, the platform and the install's experiments.
//
//   EventEnvelope envelope({.installId = id, .appVersion = "1.0.0", .platform = "desktop"});
//   StampedEvent e = envelope.Stamp("product", "lv_3", params);  // e.line -> events.jsonl
#pragma once

#include <cstdint>
#include <string>

#include "engine/json/OutsideJson.h"

namespace platform {

struct EnvelopeIdentity {
    std::string installId;
    std::string appVersion = "1.0.0";
    std::string platform = "desktop";  // or "web"
};

struct StampedEvent {
    uint64_t seq = 0;
    std::string line;  // the events file's form: experiments and params as objects
    std::string row;   // the upload's form: experiments and params as JSON text
};

class EventEnvelope {
public:
    // The saved key of the next sequence number to hand out (reserved ahead, see NextSeq).
    static inline const std::string seqKey = "AnalyticsSeq";
    // The saved key of the experiments the install is in (id -> variant, "" when outside).
    static inline const std::string experimentsKey = "ExperimentAssignments";
    // Numbers reserved (and committed to the store) at a time: one store commit per this many
    // events, and a kill leaves at most this many unused.
    static constexpr uint64_t kSeqBlock = 256;

    // Reads the saved sequence number; needs a live engine (the preference store).
    explicit EventEnvelope(EnvelopeIdentity identity);

    StampedEvent Stamp(const char* sdk, const std::string& name, const engine::json::Json& params);

    // A new session id; true when it is the install's very first session (no event yet).
    bool NewSession();
    const std::string& sessionId() const { return sessionId_; }
    const EnvelopeIdentity& identity() const { return identity_; }
    // Saves the exact next number (pause and quit), so a clean restart leaves no gap.
    void SaveSeq();

    // The device clock as UTC milliseconds since 1970. A clock set with --now or moved with
    // `clock` is read as UTC, so a script gives the same times on every machine.
    static int64_t NowUtcMs();
    static std::string RandomHex32();

private:
    uint64_t NextSeq();
    // The install's experiments as compact JSON (cached while the saved text stays the same).
    const std::string& ExperimentsText();

    EnvelopeIdentity identity_;
    std::string sessionId_;
    uint64_t next_ = 1;
    uint64_t reservedEnd_ = 1;               // numbers below this are safely saved as used
    std::string experimentsSaved_ = "\x01";  // never a saved value: the first call parses
    std::string experimentsText_;            // {"id":"variant",...}
    std::string experimentsQuoted_;          // the same as a JSON string
    std::string identityText_, versionText_;
};

}  // namespace platform
