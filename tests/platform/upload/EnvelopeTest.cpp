// The envelope: both forms of an event, sequence numbers that survive a kill, sessions, the
// experiments from the store, and the upload address rules.
#include "platform/upload/EventEnvelope.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/text/DateTime.h"
#include "platform/upload/EventPipeline.h"
#include "platform/upload/UploadAddress.h"

namespace {

using engine::json::Json;
using platform::EventEnvelope;

class EnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DateTime t;
        ASSERT_TRUE(engine::DateTime::TryParse("2027-01-10 12:00:00", t));
        engine::DeviceClock::SetNow(t);
    }
    void TearDown() override { engine::DeviceClock::ClearOverride(); }
    static platform::EnvelopeIdentity Me() {
        return {.installId = std::string(32, 'a'), .appVersion = "1.2.3", .platform = "web"};
    }
    engine::Engine engine;
};

TEST_F(EnvelopeTest, TheLineHoldsObjectsAndTheRowHoldsTheirText) {
    engine::PlayerPrefs::SetString(EventEnvelope::experimentsKey,
                                   R"({"cheap":"fast","old":"","bad":3})");
    EventEnvelope envelope(Me());
    EXPECT_TRUE(envelope.NewSession()) << "no event yet: the first session";
    auto e = envelope.Stamp("product", "lv_3", Json{{"level_in_game", 3}});
    Json line = Json::parse(e.line), row = Json::parse(e.row);
    std::vector<std::string> keys;
    for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"install_id", "seq", "session_id", "ts_ms", "app_version",
                                        "platform", "experiments", "sdk", "name", "params"}));
    EXPECT_EQ(line["seq"], 1);
    EXPECT_EQ(line["ts_ms"], 1799582400000) << "2027-01-10 12:00:00 UTC";
    EXPECT_EQ(line["session_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(line["experiments"], (Json{{"cheap", "fast"}})) << "only non-empty variants";
    EXPECT_EQ(line["params"], (Json{{"level_in_game", 3}}));
    EXPECT_EQ(row["experiments"], R"({"cheap":"fast"})");
    EXPECT_EQ(row["params"], R"({"level_in_game":3})");
    EXPECT_EQ(row["platform"], "web");
    EXPECT_FALSE(envelope.NewSession()) << "a later session is not the first";
}

TEST_F(EnvelopeTest, SequenceNumbersAreNeverReusedAfterAKill) {
    std::vector<uint64_t> seen;
    {
        EventEnvelope killed(Me());
        for (int i = 0; i < 3; ++i) seen.push_back(killed.Stamp("product", "x", {}).seq);
        // No SaveSeq: the process died. Only what was committed is in the store.
    }
    EventEnvelope next(Me());
    uint64_t after = next.Stamp("product", "x", {}).seq;
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_GT(after, 3u);
    EXPECT_LE(after, EventEnvelope::kSeqBlock + 1) << "at most a block is skipped";

    next.SaveSeq();  // a clean pause or quit: no gap
    EventEnvelope resumed(Me());
    EXPECT_EQ(resumed.Stamp("product", "x", {}).seq, after + 1);

    // Crossing a block commits the next reservation before its first number is used.
    EventEnvelope many(Me());
    uint64_t last = 0;
    for (uint64_t i = 0; i < 3 * EventEnvelope::kSeqBlock; ++i) last = many.Stamp("p", "x", {}).seq;
    EventEnvelope afterMany(Me());
    EXPECT_GT(afterMany.Stamp("p", "x", {}).seq, last);
}

TEST_F(EnvelopeTest, AnUnreadableSavedNumberJumpsPastEveryUsedOne) {
    engine::PlayerPrefs::SetString(EventEnvelope::seqKey, "12x");
    EventEnvelope envelope(Me());
    EXPECT_GE(envelope.Stamp("product", "x", {}).seq, uint64_t{1} << 40);
}

TEST(UploadAddress, HttpsOrLoopbackOnly) {
    struct Case {
        const char* text;
        bool ok;
        const char* url;
        const char* user;
    };
    for (Case c : {
             Case{"https://collect.example/i", true, "https://collect.example/i", ""},
             Case{"https://w@collect.example:8443/?q=1", true, "https://collect.example:8443/?q=1",
                  "w"},
             Case{"http://127.0.0.1:8123/?query=x", true, "http://127.0.0.1:8123/?query=x", ""},
             Case{"http://mergeboard_writer@127.0.0.1:8123/", true, "http://127.0.0.1:8123/",
                  "mergeboard_writer"},
             Case{"http://localhost/", true, "http://localhost/", ""},
             Case{"http://[::1]:9/", true, "http://[::1]:9/", ""},
             Case{"http://collect.example/", false, "", ""},
             Case{"http://127.0.0.1.evil.example/", false, "", ""},
             Case{"http://127.0.0.1@evil.example/", false, "", ""},
             Case{"https://u:secret@collect.example/", false, "", ""},
             Case{"ftp://collect.example/", false, "", ""},
             Case{"collect.example", false, "", ""},
             Case{"https:///path", false, "", ""},
         }) {
        platform::UploadAddress a;
        std::string error;
        ASSERT_EQ(platform::ParseUploadAddress(c.text, a, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error.find("example"), std::string::npos) << "the address is never shown";
            continue;
        }
        EXPECT_EQ(a.url, c.url);
        EXPECT_EQ(a.user, c.user);
    }
    EXPECT_EQ(platform::BasicAuthorization("Aladdin", "open sesame"),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

}  // namespace

namespace {

struct SilentTransport : platform::UploadTransport {
    void Send(std::string, bool) override {}
    std::optional<int> Poll() override { return std::nullopt; }
    bool Busy() const override { return false; }
};

TEST_F(EnvelopeTest, APipelineAnnouncesItsSessionAndTheEventsAFullQueueDropped) {
    std::vector<std::pair<std::string, engine::AnalyticsParams>> own;
    platform::PipelineSetup setup;
    setup.identity = Me();
    setup.uploader = std::make_unique<platform::EventUploader>(
        std::make_unique<platform::MemoryQueueStore>(), std::make_unique<SilentTransport>(),
        [] { return platform::UploadConsent::Unknown; },
        platform::UploadLimits{.maxQueued = 10, .dropChunk = 4});
    platform::EventPipeline* self = nullptr;
    setup.logOwn = [&own, &self](const std::string& name, const engine::AnalyticsParams& p) {
        own.emplace_back(name, p);
        self->Record("product", name, platform::ParamsJson(p));  // as the product sink does
    };
    platform::EventPipeline pipeline(std::move(setup));
    self = &pipeline;
    pipeline.Start();
    EXPECT_TRUE(own.empty()) << "announced with the first frame or event, not at construction";
    for (int i = 0; i < 12; ++i) pipeline.Record("product", "x", Json::object());
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].first, "session_start");
    pipeline.Pump(1);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[1].first, "events_dropped");
    EXPECT_EQ(std::get<int64_t>(own[1].second.at(0).second), 4) << "13 events into 10 places";
    EXPECT_LE(pipeline.uploader()->queued(), 10u);
    pipeline.Pump(2);
    EXPECT_EQ(own.size(), 2u) << "reported once";
}

}  // namespace
