// Start-up with no remote configuration reachable, on a fresh data folder each time.
//
//   BM_ProcessColdStart  a new process (this program again) from its launch to the first drawn
//                        frame of the game scene, cold: nothing of the game built yet. Its steps
//                        (ms): process (launch to main), atlas (the font atlas ready), app (data
//                        folder, preference store, services, content), sound (the clips
//                        synthesised, as the window does), scene (1/60 s frames to
//                        the game scene), renderer (GL context, shaders, textures) and frame (the
//                        first frame drawn and read back). Also the resident size in MB, with
//                        the game in its scene before any GL (ours) and after drawing (total),
//                        and the total less the mappings of the GL driver's own files.
//   BM_ProcessHeadlessStart  a new process from its launch to the game scene, headless (no GL,
//                        no font atlas, no sound synthesised), cold: process, app, scene, total.
//   BM_HeadlessStart     in this process, the headless start to the game scene (no drawing).
//   BM_StartUpWarm       in this process, a start to the first drawn frame once warm.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/App.h"
#include "audio/ClipSynth.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "render/Font.h"
#include "render/OffscreenRenderer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

fs::path FreshDir(const std::string& tag) {
    fs::path dir =
        fs::temp_directory_path() / ("mergeboard-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

app::Options StartOptions(const fs::path& dir) {
    app::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    options.screenWidth = 540;
    options.screenHeight = 960;
    return options;
}

bool InGameScene(app::App& app) {
    return app.engine().scenes().GetActiveScene().name == "GamePlay";
}

int RunToGameScene(app::App& app) {
    int frames = 0;
    while (!InGameScene(app) && frames < 60 * 30) {
        app.Frame(1.f / 60);
        ++frames;
    }
    return frames;
}

// Resident size in MB: the whole process, and the part in mappings of the GL driver's files.
struct Resident {
    double total = 0, driverFiles = 0;
};

bool IsDriverFile(const std::string& path) {
    for (const char* part : {"/dri/", "libgallium", "libLLVM", "libGLES", "libEGL", "libGLX",
                             "libglapi", "libGL.", "libgbm", "libdrm", "libvulkan", "mesa"})
        if (path.find(part) != std::string::npos) return true;
    return false;
}

Resident ReadResident() {
    Resident r;
    std::ifstream smaps("/proc/self/smaps");
    std::string line, path;
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            // "start-end perms offset dev inode   path"
            std::istringstream in(line);
            std::string range, perms, offset, dev, inode;
            in >> range >> perms >> offset >> dev >> inode;
            std::getline(in, path);
            path.erase(0, path.find_first_not_of(' '));
        } else if (line.rfind("Rss:", 0) == 0) {
            double kb = std::stod(line.substr(4));
            r.total += kb / 1024;
            if (IsDriverFile(path)) r.driverFiles += kb / 1024;
        }
    }
    return r;
}

int WriteSteps(const std::map<std::string, double>& steps, int out) {
    std::string text;
    for (const auto& [name, value] : steps) text += name + " " + std::to_string(value) + "\n";
    return ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 5;
}

// The child: one cold start, its steps written to `out` as "name value" lines; a headless one
// stops in the game scene.
int ColdStartChild(const char* dataDir, const char* launchNs, int out, bool headless) {
    Clock::time_point t0 = Clock::now();
    long long launch = std::stoll(launchNs);
    double process =
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count() -
            launch) /
        1e6;
    std::map<std::string, double> steps;
    steps["process"] = process;
    if (!headless) {
        benchmark::DoNotOptimize(render::FontAtlas::Get().pixels.data());
        steps["atlas"] = Ms(t0, Clock::now());
    }
    Clock::time_point t1 = Clock::now();
    {
        app::App app(StartOptions(dataDir));
        Clock::time_point t2 = Clock::now();
        steps["app"] = Ms(t1, t2);
        if (!headless) {
            // The window's start synthesises the sounds a headless one only names.
            audio::RegisterGameClips(app.engine().audio());
            Clock::time_point t = Clock::now();
            steps["sound"] = Ms(t2, t);
            t2 = t;
        }
        steps["frames"] = RunToGameScene(app);
        Clock::time_point t3 = Clock::now();
        steps["scene"] = Ms(t2, t3);
        if (headless) {
            if (!InGameScene(app)) return 3;
            steps["total"] = process + Ms(t0, t3);
            return WriteSteps(steps, out);
        }
        steps["rss_ours_mb"] = ReadResident().total;
        std::string error;
        auto offscreen = render::OffscreenRenderer::Create(error);
        if (!offscreen || !InGameScene(app)) return 3;
        Clock::time_point t4 = Clock::now();
        steps["renderer"] = Ms(t3, t4);
        app.Frame(1.f / 60);
        render::Pixels first = offscreen->RenderFrame(540, 960);
        if (first.rgba.empty()) return 4;
        Clock::time_point t5 = Clock::now();
        steps["frame"] = Ms(t4, t5);
        steps["total"] = process + Ms(t0, t5);
        // The game drawing for a second, as in its window.
        for (int i = 0; i < 60; ++i) {
            app.Frame(1.f / 60);
            offscreen->renderer().Render(540, 960);
        }
        Resident r = ReadResident();
        steps["rss_total_mb"] = r.total;
        steps["rss_without_driver_files_mb"] = r.total - r.driverFiles;
    }
    return WriteSteps(steps, out);
}

std::string SelfPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

// One new process a run, `mode` its child's flag; the steps it reports, averaged over the runs.
void ProcessStart(benchmark::State& state, const char* mode) {
    std::map<std::string, double> sums;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = FreshDir("cold");
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        std::string self = SelfPath(), fd = std::to_string(pipeFds[1]);
        state.ResumeTiming();
        long long launch =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        std::string launchText = std::to_string(launch), dirText = dir.string();
        const char* argv[] = {self.c_str(),       mode,       dirText.c_str(),
                              launchText.c_str(), fd.c_str(), nullptr};
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, self.c_str(), nullptr, nullptr,
                                  const_cast<char* const*>(argv), environ);
        ::close(pipeFds[1]);
        std::string report;
        char buf[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
            report.append(buf, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        if (spawned == 0) ::waitpid(pid, &status, 0);
        state.PauseTiming();
        fs::remove_all(dir);
        if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("the cold start failed, status " + std::to_string(status) +
                                 " (3: no EGL or no game scene, 4: nothing drawn)")
                                    .c_str());
            break;
        }
        std::istringstream in(report);
        std::string name;
        double value;
        while (in >> name >> value) sums[name] += value;
        ++runs;
        state.ResumeTiming();
    }
    for (const auto& [name, sum] : sums) state.counters[name] = sum / std::max(1, runs);
}

constexpr const char* kColdChild = "--cold-start-child";
constexpr const char* kHeadlessChild = "--headless-start-child";

void BM_ProcessColdStart(benchmark::State& state) {
    ProcessStart(state, kColdChild);
}
BENCHMARK(BM_ProcessColdStart)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProcessHeadlessStart(benchmark::State& state) {
    ProcessStart(state, kHeadlessChild);
}
BENCHMARK(BM_ProcessHeadlessStart)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HeadlessStart(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = FreshDir("headless");
        state.ResumeTiming();
        std::optional<app::App> app(std::in_place, StartOptions(dir));
        frames = RunToGameScene(*app);
        bool reached = InGameScene(*app);
        state.PauseTiming();  // the app's shut-down is not part of the start
        app.reset();
        fs::remove_all(dir);
        state.ResumeTiming();
        if (!reached) {
            state.SkipWithError("the game scene was not reached");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond);

void BM_StartUpWarm(benchmark::State& state) {
    render::FontAtlas::Get();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = FreshDir("warm");
        state.ResumeTiming();
        bool drawn = false;
        {
            app::App app(StartOptions(dir));
            audio::RegisterGameClips(app.engine().audio());  // as the window's start does
            RunToGameScene(app);
            std::string error;
            auto offscreen = render::OffscreenRenderer::Create(error);
            if (!offscreen || !InGameScene(app)) {
                state.SkipWithError(("no EGL or no game scene: " + error).c_str());
            } else {
                app.Frame(1.f / 60);
                benchmark::DoNotOptimize(offscreen->RenderFrame(540, 960).rgba.data());
                drawn = true;
            }
        }
        state.PauseTiming();
        fs::remove_all(dir);  // no data folder left behind
        state.ResumeTiming();
        if (!drawn) break;
    }
}
BENCHMARK(BM_StartUpWarm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetQuiet(true);
    for (const char* mode : {kColdChild, kHeadlessChild})
        if (argc == 5 && std::strcmp(argv[1], mode) == 0)
            return ColdStartChild(argv[2], argv[3], std::atoi(argv[4]), mode == kHeadlessChild);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
