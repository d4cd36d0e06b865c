// The upload queue's rules against a scripted transport: consent, batches, answers, back-off
// and the bound.
#include "platform/upload/EventUploader.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using platform::EventUploader;
using platform::UploadConsent;

// Keeps what it was sent; answers only when the test says so.
struct ScriptedTransport : platform::UploadTransport {
    std::vector<std::string>* sent;
    std::optional<int>* answer;
    bool busy = false;
    ScriptedTransport(std::vector<std::string>* s, std::optional<int>* a) : sent(s), answer(a) {}
    void Send(std::string body, bool) override {
        sent->push_back(std::move(body));
        busy = true;
    }
    std::optional<int> Poll() override {
        if (!busy || !*answer) return std::nullopt;
        busy = false;
        return *answer;
    }
    bool Busy() const override { return busy; }
};

// Mirrors what the uploader tells it, as a file would.
struct MirrorStore : platform::QueueStore {
    std::deque<std::string>* rows;
    explicit MirrorStore(std::deque<std::string>* r) : rows(r) {}
    std::vector<std::string> Load() override { return {rows->begin(), rows->end()}; }
    void Append(const std::string& row) override { rows->push_back(row); }
    void RemoveFront(size_t count, uint64_t, const std::deque<std::string>&) override {
        rows->erase(rows->begin(), rows->begin() + static_cast<long>(count));
    }
};

struct Rig {
    std::vector<std::string> sent;
    std::optional<int> answer;
    std::deque<std::string> stored;
    UploadConsent consent = UploadConsent::Yes;
    std::unique_ptr<EventUploader> up;

    explicit Rig(platform::UploadLimits limits = {}) { Make(limits); }
    void Make(platform::UploadLimits limits = {}) {
        up = std::make_unique<EventUploader>(
            std::make_unique<MirrorStore>(&stored),
            std::make_unique<ScriptedTransport>(&sent, &answer), [this] { return consent; },
            limits);
    }
    void Queue(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) up->Enqueue("{\"seq\":" + std::to_string(i) + "}");
    }
    static size_t Rows(const std::string& body) {
        return static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    }
};

TEST(EventUploader, NothingLeavesBeforeYesAndNoDropsTheQueue) {
    Rig rig;
    rig.consent = UploadConsent::Unknown;
    rig.Queue(3);
    rig.up->Pump(100);
    rig.up->Flush(101, true);
    EXPECT_TRUE(rig.sent.empty()) << "no answer yet: nothing is sent";
    EXPECT_EQ(rig.up->queued(), 3u) << "but the events wait for the answer";

    rig.consent = UploadConsent::No;
    rig.up->Pump(102);
    EXPECT_EQ(rig.up->queued(), 0u);
    EXPECT_TRUE(rig.stored.empty()) << "the kept queue goes too";
    rig.Queue(2);
    rig.up->Pump(200);
    EXPECT_EQ(rig.up->queued(), 0u) << "after No, events stay on the device only";
    EXPECT_TRUE(rig.sent.empty());

    // A later start of an install that said No drops what an earlier run had kept.
    rig.stored = {"{\"seq\":1}"};
    rig.Make();
    EXPECT_EQ(rig.up->queued(), 0u);
    EXPECT_TRUE(rig.stored.empty());
}

TEST(EventUploader, YesSendsTheBacklogAtOnceThenEveryThirtySeconds) {
    Rig rig;
    rig.consent = UploadConsent::Unknown;
    rig.Queue(3);
    rig.up->Pump(0);
    rig.consent = UploadConsent::Yes;
    rig.up->Pump(1);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0], "{\"seq\":0}\n{\"seq\":1}\n{\"seq\":2}\n");
    rig.answer = 200;
    rig.up->Pump(2);
    EXPECT_EQ(rig.up->queued(), 0u);
    EXPECT_TRUE(rig.stored.empty()) << "sent rows leave the store";

    rig.Queue(1, 3);
    rig.up->Pump(20);
    EXPECT_EQ(rig.sent.size(), 1u) << "a lone event waits for the 30 s flush";
    rig.up->Pump(31.5);
    EXPECT_EQ(rig.sent.size(), 2u);
    rig.up->Pump(32);
    rig.Queue(1, 4);
    rig.up->Flush(33, false);
    EXPECT_EQ(rig.sent.size(), 3u) << "a pause flushes at once";
}

TEST(EventUploader, BatchesHoldAtMost500RowsOr256KiB) {
    Rig rig;
    rig.answer = 200;
    rig.Queue(1203);
    std::vector<size_t> rows;
    for (int frame = 0; frame < 10; ++frame) rig.up->Pump(frame);
    for (const std::string& b : rig.sent) rows.push_back(Rig::Rows(b));
    EXPECT_EQ(rows, (std::vector<size_t>{500, 500, 203})) << "a flush drains the whole queue";

    Rig big;
    big.answer = 200;
    std::string fat(100 * 1024, 'x');
    for (int i = 0; i < 5; ++i) big.up->Enqueue("{\"p\":\"" + fat + "\"}");
    for (int frame = 0; frame < 10; ++frame) big.up->Pump(frame);
    ASSERT_EQ(big.sent.size(), 3u);
    for (const std::string& b : big.sent) EXPECT_LE(b.size(), 256u * 1024);
    EXPECT_EQ(Rig::Rows(big.sent[0]), 2u);
}

TEST(EventUploader, AnswersDecideBetweenRetryAndDrop) {
    struct Case {
        int status;
        bool retried;
    };
    for (Case c :
         {Case{500, true}, Case{503, true}, Case{0, true}, Case{408, true}, Case{429, true},
          Case{413, false}, Case{400, false}, Case{401, false}, Case{404, false}}) {
        Rig rig;
        rig.Queue(4);
        rig.up->Pump(0);
        rig.answer = c.status;
        rig.up->Pump(1);
        EXPECT_EQ(rig.up->queued(), c.retried ? 4u : 0u) << c.status;
        EXPECT_EQ(rig.stored.size(), c.retried ? 4u : 0u) << c.status;
        if (c.retried) {
            EXPECT_GE(rig.up->nextAttempt(), 1 + 2.5) << "at least half the first 5 s";
            EXPECT_LE(rig.up->nextAttempt(), 1 + 5.0);
        }
    }
}

TEST(EventUploader, BackOffDoublesWithJitterUpToThirtyMinutes) {
    Rig rig;
    rig.answer = 500;
    rig.Queue(1);
    double now = 0;
    std::vector<double> waits;
    for (int attempt = 0; attempt < 14; ++attempt) {
        rig.up->Pump(now);  // sends
        rig.up->Pump(now);  // answered
        double wait = rig.up->nextAttempt() - now;
        waits.push_back(wait);
        rig.up->Pump(now + wait * 0.99);
        EXPECT_FALSE(rig.up->inFlight()) << "nothing is sent before the back-off ends";
        now += wait;
    }
    for (size_t i = 0; i < waits.size(); ++i) {
        double base = std::min(5.0 * std::pow(2.0, static_cast<double>(i)), 1800.0);
        EXPECT_GE(waits[i], base / 2) << i;
        EXPECT_LE(waits[i], base) << i;
    }
    rig.answer = 200;
    rig.up->Pump(now);
    rig.up->Pump(now);
    EXPECT_EQ(rig.up->queued(), 0u) << "delivered once the collector is back";
    EXPECT_EQ(rig.up->failures(), 0);
}

TEST(EventUploader, AFullQueueDropsItsOldestAndSaysHowMany) {
    Rig rig({.maxQueued = 1000, .dropChunk = 10});
    rig.consent = UploadConsent::Unknown;
    size_t dropped = 0;
    for (int i = 0; i < 1025; ++i)
        dropped += rig.up->Enqueue("{\"seq\":" + std::to_string(i) + "}");
    EXPECT_EQ(dropped, 30u);
    EXPECT_LE(rig.up->queued(), 1000u);
    EXPECT_EQ(rig.stored.front(), "{\"seq\":30}") << "the oldest went";
    EXPECT_EQ(rig.stored.back(), "{\"seq\":1024}");
}

TEST(EventUploader, RowsDroppedWhileTheirBatchIsInFlightAreNotRemovedTwice) {
    Rig rig({.maxQueued = 10, .dropChunk = 5});
    rig.Queue(10);
    rig.up->Pump(0);   // all ten in flight
    rig.Queue(3, 10);  // makes room: five of the in-flight rows go
    rig.answer = 200;
    rig.up->Pump(1);
    ASSERT_EQ(rig.stored.size(), 3u) << "only the rest of the batch leaves; the new rows stay";
    EXPECT_EQ(rig.stored.front(), "{\"seq\":10}");
}

}  // namespace
