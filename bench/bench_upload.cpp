// The event upload's costs: one event recorded (stamped, kept in events.jsonl and queued, with
// its heap allocations), one batch of 500 events made ready for the wire (joined and gzipped,
// on the worker), the bytes per event on the wire, and the events per second one local
// ClickHouse ingests from 50 clients posting batches at once through the game's own transport
// (BM_Ingest, skipped when clickhouse-server is not installed).
//
//   build/release/bench_upload
//   build/release/bench_upload --benchmark_filter=Ingest
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/text/DateTime.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/upload/CurlUploadTransport.h"
#include "platform/upload/EventPipeline.h"
#include "platform/upload/FileQueueStore.h"
#include "platform/upload/UploadAddress.h"
#include "tests/support/ClickHouseServer.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("mb_bench_upload_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Answers every batch at once with 200, as a healthy collector would, without a network.
struct InstantTransport : platform::UploadTransport {
    bool busy = false;
    void Send(std::string, bool) override { busy = true; }
    std::optional<int> Poll() override {
        if (!busy) return std::nullopt;
        busy = false;
        return 200;
    }
    bool Busy() const override { return busy; }
};

const engine::AnalyticsParams kBattleEnd = {{"level", int64_t{12}},
                                            {"result", std::string("WIN")},
                                            {"seconds", 18.42},
                                            {"try", int64_t{1}}};

// 0: the events file only, as before the upload; 1: with the envelope; 2: envelope and the
// upload queue (the desktop's files), batches answered at once.
void BM_RecordEvent(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine engine;
    engine::DeviceClock::SetNow(engine::DateTime(2027, 1, 10, 12));
    fs::path dir = TempDir("record" + std::to_string(state.range(0)));
    platform::JsonLinesAnalytics sink(dir.string());
    std::unique_ptr<platform::EventPipeline> pipeline;
    if (state.range(0) >= 1) {
        platform::PipelineSetup setup;
        setup.identity = {.installId = std::string(32, 'c')};
        if (state.range(0) == 2)
            setup.uploader = std::make_unique<platform::EventUploader>(
                std::make_unique<platform::FileQueueStore>(dir.string()),
                std::make_unique<InstantTransport>(), [] { return platform::UploadConsent::Yes; });
        pipeline = std::make_unique<platform::EventPipeline>(std::move(setup));
        platform::EventPipeline::SetCurrent(pipeline.get());
    }
    long long allocations = 0;
    int64_t events = 0;
    double now = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        sink.LogEvent("battle_end", kBattleEnd);
        allocations += bench::Allocations() - before;
        if (++events % 64 == 0) {
            sink.TakeRecent();                       // the dump's copy, taken as a driver would
            if (pipeline) pipeline->Pump(now += 1);  // a frame; a batch every 30 s of it
        }
    }
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(events));
    state.SetItemsProcessed(events);
    platform::EventPipeline::SetCurrent(nullptr);
    pipeline.reset();
    engine::DeviceClock::ClearOverride();
    fs::remove_all(dir);
}
BENCHMARK(BM_RecordEvent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// 500 events of a typical mix, as the queue holds them (needs the only engine of the process).
std::vector<std::string> TypicalRows(const std::string& installId) {
    engine::Engine engine;
    engine::DeviceClock::SetNow(engine::DateTime(2027, 1, 10, 12));
    platform::EventEnvelope envelope({.installId = installId});
    std::vector<std::string> rows;
    using Json = engine::json::Json;
    for (int i = 0; rows.size() < 500; ++i) {
        engine::DeviceClock::Advance(7);  // events of a session, seconds apart
        rows.push_back(
            envelope
                .Stamp("product", "lv_" + std::to_string(i % 30), Json{{"level_in_game", i % 30}})
                .row);
        rows.push_back(envelope
                           .Stamp("attribution", "vantor_game_ad_show",
                                  Json{{"af_type", "rewarded_video"},
                                       {"af_level", std::to_string(i % 30 + 1)},
                                       {"af_difficulty", "normal"},
                                       {"af_where", "not_specified"},
                                       {"app_version", "1.0.0"}})
                           .row);
        rows.push_back(
            envelope.Stamp("product", "battle_end", platform::ParamsJson(kBattleEnd)).row);
        rows.push_back(envelope.Stamp("attribution", "af_rewarded_displayed", Json::object()).row);
    }
    rows.resize(500);
    engine::DeviceClock::ClearOverride();
    return rows;
}

// The typical batch as another install's: each client of the ingest bench is one.
std::string BatchOf(const std::string& installId) {
    static const std::vector<std::string> rows = TypicalRows(std::string(32, 'a'));
    std::string body;
    for (const std::string& r : rows) {
        engine::json::Json row = engine::json::Json::parse(r);
        row["install_id"] = installId;
        body.append(row.dump()).push_back('\n');
    }
    return body;
}

// A batch of `range(0)` events: 500 when a backlog drains, about 10 in a 30 s flush of play.
void BM_PrepareBatch(benchmark::State& state) {
    std::vector<std::string> rows = TypicalRows(std::string(32, 'b'));
    rows.resize(static_cast<size_t>(state.range(0)));
    double n = static_cast<double>(rows.size());
    size_t raw = 0, wire = 0;
    for (auto _ : state) {
        std::string body;
        for (const std::string& r : rows) body.append(r).push_back('\n');
        std::string gz = platform::CurlUploadTransport::Gzip(body);
        raw = body.size();
        wire = gz.size();
        benchmark::DoNotOptimize(gz.data());
    }
    state.counters["raw_bytes_per_event"] = static_cast<double>(raw) / n;
    state.counters["wire_bytes_per_event"] = static_cast<double>(wire) / n;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
}
BENCHMARK(BM_PrepareBatch)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

// One local ClickHouse, started for the run from analytics/ on a free port.
struct Collector {
    fs::path dir = TempDir("clickhouse");
    std::optional<testsupport::ClickHouseServer> server;
    platform::UploadAddress address;
    bool ok = false;
    Collector() {
        std::string why;
        server = testsupport::ClickHouseServer::Create(dir, why);
        ok = server && server->Start() &&
             platform::ParseUploadAddress(server->UploadUrl(), address, why);
    }
    ~Collector() {
        server.reset();
        fs::remove_all(dir);
    }
};

Collector& TheCollector() {
    static Collector collector;
    return collector;
}

// Each thread is a client: it posts 500-event batches through the game's
// transport, one after another as the uploader does while draining a backlog.
void BM_Ingest(benchmark::State& state) {
    Collector& c = TheCollector();
    if (!c.ok) {
        state.SkipWithError("clickhouse-server is not installed or did not start");
        return;
    }
    std::string body = BatchOf(platform::EventEnvelope::RandomHex32());
    platform::CurlUploadTransport transport(
        {.url = c.address.url, .user = c.address.user, .key = c.server->writerKey()});
    int64_t events = 0, failed = 0;
    for (auto _ : state) {
        transport.Send(body, false);
        transport.Finish(60);
        std::optional<int> status = transport.Poll();
        if (status == 200)
            events += 500;
        else
            ++failed;
    }
    state.SetItemsProcessed(events);
    state.counters["failed_batches"] = static_cast<double>(failed);
}
// One client alone: the time one batch takes from Send to its answer.
BENCHMARK(BM_Ingest)->Threads(1)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ingest)->Threads(50)->UseRealTime()->MinTime(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
