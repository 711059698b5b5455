// The image kernels against OpenCV on the same machine in the same run: the
// edge filter on a 2048 x 2048 RGBA8 picture; the point and bilinear band
// kernels against OpenCV's float resize (the same float RGBA); and the whole
// texture call, 8-bit texels in and out, against OpenCV's resize of the same
// 8-bit RGBA bytes (CV_8UC4), called back to back and, as "opencv8_after_copy",
// after the same copy of the source picture that sets the texture back before
// each texture call (its threads and caches then start as cold as ours); the
// 8-bit kernel alone ("kernel8") shows what the call adds. A copy of the
// destination's bytes (the floor) runs beside them. Every case is repeated (5 times unless
// --benchmark_repetitions says otherwise); after the table it prints the
// median ratio of our time to the reference's beside its goal.
//
// The busy machine is a case of its own ("busy/..."): while it runs, a thread
// spins on every processor this process may use but one and two threads copy
// 64 MB back and forth, started before the case and stopped after it, as a
// browser, a compositor or a build beside a game would; the same ratios are
// printed for it with their goals.
//
// --processors=N runs on N processors only: the process is bound to the first
// N it may use (as taskset would), and both sides use N threads.
// --rows=plain|avx2|avx512 uses no wider 8-bit rows than named, for the
// figures of a machine without the wider sets.
#include "lib/imaging/EdgeDetection.h"
#include "lib/imaging/ScaleRowsSimd.h"
#include "lib/imaging/VaroTextureScale.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>
#if defined(__linux__)
#include <sched.h>
#endif
#include <unistd.h>

#if BALLAST_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using VaroLib::EdgeDetection;
using VaroLib::VaroTextureScale;

namespace {

struct Size {
    int w, h;
};
constexpr Size kEdge{2048, 2048};
constexpr Size kDownFrom{4096, 4096}, kDownTo{1920, 1920};
constexpr Size kUpFrom{1024, 1024}, kUpTo{4096, 4096};

// Blobs of opacity on clear ground, with colour noise, so the edge filter
// sees real outlines.
engine::TexelBuffer Picture(Size s) {
    std::mt19937 rng(1);
    engine::TexelBuffer t(std::size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const bool inside = ((x / 37) * 7 + (y / 29) * 3) % 5 < 3 || rng() % 50 == 0;
            t[std::size_t(y) * s.w + x] =
                (rng() & 0x00FFFFFFu) | (inside ? std::uint32_t(1 + rng() % 255) << 24 : 0u);
        }
    return t;
}

std::vector<engine::Color> Colors(Size s) {
    const auto texels = Picture(s);
    std::vector<engine::Color> c(texels.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::uint32_t t = texels[i];
        c[i] = engine::Color::RGBA8(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, t >> 24);
    }
    return c;
}

const engine::TexelBuffer& EdgePicture() {
    static const auto p = Picture(kEdge);
    return p;
}

// The processors this process may run on (all of them, or those --processors or taskset left).
int ProcessorsAllowed() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Other work on the same processors for as long as it lives: a thread spinning
// on every processor but one, and two threads copying 64 MB back and forth.
class BusyMachine {
  public:
    static constexpr std::size_t kCopyBytes = std::size_t(64) << 20;
    BusyMachine() {
        const int spinners = std::max(1, ProcessorsAllowed() - 1);
        for (int i = 0; i < spinners; ++i)
            threads_.emplace_back([this] {
                std::uint64_t x = 1;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 1000; ++k)
                        x = x * 6364136223846793005u + 1442695040888963407u;
                benchmark::DoNotOptimize(x);
            });
        for (int i = 0; i < 2; ++i)
            threads_.emplace_back([this] {
                std::vector<char> a(kCopyBytes, 1), b(kCopyBytes, 2);
                while (!stop_.load(std::memory_order_relaxed)) {
                    std::memcpy(b.data(), a.data(), kCopyBytes);
                    std::memcpy(a.data(), b.data(), kCopyBytes);
                    benchmark::ClobberMemory();
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // under way, buffers touched
    }
    ~BusyMachine() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void BM_EdgeOurs(benchmark::State& state) {
    const auto& in = EdgePicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(EdgeDetection::SolelFilter(in, kEdge.w, kEdge.h));
}
BENCHMARK(BM_EdgeOurs)->Name("edge/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

// A float-colour job with its source and destination, for the band kernels.
struct FloatJob {
    std::vector<engine::Color> source, dest;
    VaroTextureScale::ScaleJob job;
    FloatJob(bool bilinear, Size from, Size to) : source(Colors(from)), dest(std::size_t(to.w) * to.h) {
        job = VaroTextureScale::MakeJob(bilinear, from.w, from.h, to.w, to.h);
        job.texColors = source.data();
        job.newColors = dest.data();
    }
};

void BM_KernelOurs(benchmark::State& state, bool bilinear, Size from, Size to) {
    FloatJob f(bilinear, from, to);
    const int processors = VaroTextureScale::ProcessorCount();
    for (auto _ : state) {
        VaroTextureScale::RunJob(f.job, processors);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = processors;
}

// The 8-bit band kernel alone, into a destination made once: the whole
// call less its set-up, its storage and its hand-over.
void BM_Kernel8Ours(benchmark::State& state, bool bilinear, Size from, Size to) {
    const engine::TexelBuffer source = Picture(from);
    engine::TexelBuffer dest(std::size_t(to.w) * to.h);
    VaroTextureScale::ScaleJob job = VaroTextureScale::MakeJob(bilinear, from.w, from.h, to.w, to.h);
    job.texels = source.data();
    job.newTexels = dest.data();
    const int processors = VaroTextureScale::ProcessorCount();
    for (auto _ : state) {
        VaroTextureScale::RunJob(job, processors);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = processors;
}

// The whole call as a program makes it, on a texture set back to the source
// picture (a copy, outside the timing) before each call. From the second call
// on, the scaler writes into the storage kept from the call before, as it
// would when a program scales textures one after another. `fresh`: the kept
// storage is handed back first, so each call writes into new pages.
void BM_TextureCall(benchmark::State& state, bool bilinear, Size from, Size to, bool fresh) {
    engine::Texture source("bench", from.w, from.h);
    source.texels = Picture(from);
    engine::Texture tex;
    for (auto _ : state) {
        state.PauseTiming();
        tex = source;
        if (fresh) VaroTextureScale::ReleaseKeptStorage();
        state.ResumeTiming();
        const bool ok =
            bilinear ? VaroTextureScale::Bilinear(tex, to.w, to.h) : VaroTextureScale::Point(tex, to.w, to.h);
        if (!ok) state.SkipWithError("scale refused");
    }
}

// The floor: copying the destination's bytes once, on one thread and split
// into the same bands on as many threads as the kernels use.
void BM_Copy(benchmark::State& state, std::size_t bytes, bool threaded) {
    std::vector<char> from(bytes, 1), to(bytes, 0);
    const int rows = 1024;
    const auto plan = VaroTextureScale::PlanBands(rows, threaded ? VaroTextureScale::ProcessorCount() : 1);
    for (auto _ : state) {
        VaroTextureScale::RunBands(plan, [&](VaroTextureScale::ThreadData band) {
            const std::size_t a = bytes * band.start / rows, b = bytes * band.end / rows;
            std::memcpy(to.data() + a, from.data() + a, b - a);
        });
        benchmark::ClobberMemory();
    }
}

constexpr std::size_t kEdgeBytes = std::size_t(kEdge.w) * kEdge.h * 4;
constexpr std::size_t kDownBytes = std::size_t(kDownTo.w) * kDownTo.h * sizeof(engine::Color);
constexpr std::size_t kUpBytes = std::size_t(kUpTo.w) * kUpTo.h * sizeof(engine::Color);

#if BALLAST_HAVE_OPENCV
// The same result through OpenCV: alpha cut to 0 / 255, the 3 x 3 mask with
// nothing beyond the border, and back to opaque grey RGBA8.
void OpenCvEdge(const cv::Mat& rgba, cv::Mat& alpha, cv::Mat& bin, cv::Mat& response, cv::Mat& out) {
    static const cv::Mat k = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
    cv::extractChannel(rgba, alpha, 3);
    cv::threshold(alpha, bin, 0, 255, cv::THRESH_BINARY);
    cv::filter2D(bin, response, CV_8U, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::cvtColor(response, out, cv::COLOR_GRAY2RGBA);
}

void BM_EdgeOpenCv(benchmark::State& state) {
    auto in = EdgePicture();
    const cv::Mat rgba(kEdge.h, kEdge.w, CV_8UC4, in.data());
    cv::Mat alpha, bin, response, out;
    OpenCvEdge(rgba, alpha, bin, response, out);
    const auto ours = EdgeDetection::SolelFilter(in, kEdge.w, kEdge.h);
    if (std::memcmp(out.data, ours.data(), ours.size() * 4) != 0) {
        state.SkipWithError("OpenCV and SolelFilter give different pixels");
        return;
    }
    for (auto _ : state) {
        OpenCvEdge(rgba, alpha, bin, response, out);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = cv::getNumThreads();
}
BENCHMARK(BM_EdgeOpenCv)->Name("edge/opencv")->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV's resize into a destination made once: of float RGBA (`eightBit`
// false, as the band kernels get it) or of the same 8-bit RGBA bytes the
// texture call gets.
void BM_ResizeOpenCv(benchmark::State& state, bool eightBit, int interpolation, Size from, Size to,
                     bool afterCopy = false) {
    auto texels = Picture(from);
    auto colors = eightBit ? std::vector<engine::Color>() : Colors(from);
    const int type = eightBit ? CV_8UC4 : CV_32FC4;
    const cv::Mat src(from.h, from.w, type,
                      eightBit ? static_cast<void*>(texels.data()) : static_cast<void*>(colors.data()));
    cv::Mat dst(to.h, to.w, type);
    const engine::TexelBuffer original = texels;
    for (auto _ : state) {
        if (afterCopy) { // as the texture call's source is set back before each call
            state.PauseTiming();
            std::memcpy(texels.data(), original.data(), original.size() * sizeof(std::uint32_t));
            state.ResumeTiming();
        }
        cv::resize(src, dst, cv::Size(to.w, to.h), 0, 0, interpolation);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = cv::getNumThreads();
}

#endif

BENCHMARK_CAPTURE(BM_Copy, edge_1thread, kEdgeBytes, false)
    ->Name("edge_picture/memcpy_1thread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy, down_dest_1thread, kDownBytes, false)
    ->Name("down_dest/memcpy_1thread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy, down_dest_threads, kDownBytes, true)
    ->Name("down_dest/memcpy_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy, up_dest_1thread, kUpBytes, false)
    ->Name("up_dest/memcpy_1thread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy, up_dest_threads, kUpBytes, true)
    ->Name("up_dest/memcpy_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The four scaling cases, each as our band kernel, the whole texture call and
// OpenCV's float and 8-bit resize, in that order of the table printed.
struct ScaleCase {
    const char* name;
    bool bilinear;
    Size from, to;
};
constexpr ScaleCase kScaleCases[] = {
    {"bilinear_down", true, kDownFrom, kDownTo},
    {"bilinear_up", true, kUpFrom, kUpTo},
    {"point_down", false, kDownFrom, kDownTo},
    {"point_up", false, kUpFrom, kUpTo},
};

constexpr ScaleCase kSmallCases[] = {
    {"bilinear_small", true, {512, 512}, {240, 240}},
    {"point_small", false, {512, 512}, {240, 240}},
};

void RegisterScaleCases() {
    auto add = [](const std::string& name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (const ScaleCase& c : kScaleCases) {
        const std::string k = c.name;
#if BALLAST_HAVE_OPENCV
        const int interpolation = c.bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST;
        add(k + "/opencv8",
            [=](benchmark::State& st) { BM_ResizeOpenCv(st, true, interpolation, c.from, c.to); });
        add(k + "/opencv8_after_copy",
            [=](benchmark::State& st) { BM_ResizeOpenCv(st, true, interpolation, c.from, c.to, true); });
        add(k + "/opencv",
            [=](benchmark::State& st) { BM_ResizeOpenCv(st, false, interpolation, c.from, c.to); });
#endif
        add(k + "/ours", [=](benchmark::State& st) { BM_KernelOurs(st, c.bilinear, c.from, c.to); });
        add(k + "/kernel8", [=](benchmark::State& st) { BM_Kernel8Ours(st, c.bilinear, c.from, c.to); });
        add(k + "/texture_call",
            [=](benchmark::State& st) { BM_TextureCall(st, c.bilinear, c.from, c.to, false); });
        add(k + "/texture_call_fresh",
            [=](benchmark::State& st) { BM_TextureCall(st, c.bilinear, c.from, c.to, true); });
    }
    // Small pictures, whose calls are short beside the cost of waking workers.
    for (const ScaleCase& c : kSmallCases) {
        const std::string k = c.name;
#if BALLAST_HAVE_OPENCV
        const int interpolation = c.bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST;
        add(k + "/opencv8_after_copy",
            [=](benchmark::State& st) { BM_ResizeOpenCv(st, true, interpolation, c.from, c.to, true); });
        add("busy/" + k + "/opencv8_after_copy", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_ResizeOpenCv(st, true, interpolation, c.from, c.to, true);
        });
#endif
        add(k + "/texture_call",
            [=](benchmark::State& st) { BM_TextureCall(st, c.bilinear, c.from, c.to, false); });
        add("busy/" + k + "/texture_call", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_TextureCall(st, c.bilinear, c.from, c.to, false);
        });
    }
    // The same calls on the busy machine, the other work started for each run of a case.
    for (const ScaleCase& c : kScaleCases) {
        const std::string k = std::string("busy/") + c.name;
#if BALLAST_HAVE_OPENCV
        const int interpolation = c.bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST;
        add(k + "/opencv8_after_copy", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_ResizeOpenCv(st, true, interpolation, c.from, c.to, true);
        });
        add(k + "/opencv", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_ResizeOpenCv(st, false, interpolation, c.from, c.to);
        });
#endif
        add(k + "/ours", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_KernelOurs(st, c.bilinear, c.from, c.to);
        });
        add(k + "/kernel8", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_Kernel8Ours(st, c.bilinear, c.from, c.to);
        });
        add(k + "/texture_call", [=](benchmark::State& st) {
            BusyMachine busy;
            BM_TextureCall(st, c.bilinear, c.from, c.to, false);
        });
    }
}

// Keeps every repetition's real time per iteration, by benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, std::vector<double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                if (name.ends_with("/real_time")) name.resize(name.size() - 10);
                times[name].push_back(r.GetAdjustedRealTime());
                cpuTimes[name].push_back(r.GetAdjustedCPUTime());
            }
    }
    std::map<std::string, std::vector<double>> cpuTimes; // the timing thread's processor time
    // The median of the repetitions' times; 0 when the benchmark did not run.
    double Median(const std::string& name, bool cpu = false) const {
        const auto& all = cpu ? cpuTimes : times;
        const auto it = all.find(name);
        if (it == all.end() || it->second.empty()) return 0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }
};

// One line: ours / reference, medians of the repetitions, and the goal (0: none).
void PrintRatio(const RatioReporter& r, const std::string& ours, const std::string& base, double goal) {
    const double a = r.Median(ours), b = r.Median(base);
    if (a <= 0 || b <= 0) return;
    const double ratio = a / b;
    std::string verdict;
    if (goal > 0) verdict = fmt::format("   goal <= {:.1f}: {}", goal, ratio <= goal ? "met" : "NOT met");
    std::printf("%-28s / %-28s = %5.2f%s\n", ours.c_str(), base.c_str(), ratio, verdict.c_str());
}

// Binds the process to the first `n` processors it may run on, so that
// every thread of both sides shares them.
void UseProcessors(int n) {
#if defined(__linux__)
    cpu_set_t allowed, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen), ++taken;
        if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) std::perror("imaging_bench: --processors");
    }
#endif
    VaroTextureScale::SetProcessorCount(n);
#if BALLAST_HAVE_OPENCV
    cv::setNumThreads(n);
#endif
}

const char* RowSetName() {
    switch (VaroLib::ScaleRowsInUse()) {
    case VaroLib::ScaleRowSet::Avx512:
        return "avx512";
    case VaroLib::ScaleRowSet::Avx2:
        return "avx2";
    case VaroLib::ScaleRowSet::Plain:
        break;
    }
    return "plain";
}

} // namespace

int main(int argc, char** argv) {
    // Our own flag out, five repetitions in unless asked otherwise.
    std::vector<char*> args;
    bool repetitionsGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.starts_with("--processors=")) {
            const int n = std::atoi(a.c_str() + 13);
            if (n < 1) {
                std::fprintf(stderr, "imaging_bench: --processors=N needs N >= 1\n");
                return 2;
            }
            UseProcessors(n);
            continue;
        }
        if (a.starts_with("--rows=")) {
            const std::string set = a.substr(7);
            if (set != "plain" && set != "avx2" && set != "avx512") {
                std::fprintf(stderr, "imaging_bench: --rows= takes plain, avx2 or avx512\n");
                return 2;
            }
            VaroLib::UseScaleRowsUpTo(set == "plain"  ? VaroLib::ScaleRowSet::Plain
                                      : set == "avx2" ? VaroLib::ScaleRowSet::Avx2
                                                      : VaroLib::ScaleRowSet::Avx512);
            continue;
        }
        repetitionsGiven = repetitionsGiven || a.starts_with("--benchmark_repetitions");
        args.push_back(argv[i]);
    }
    static char fiveRepetitions[] = "--benchmark_repetitions=5";
    if (!repetitionsGiven) args.push_back(fiveRepetitions);
    int count = int(args.size());
    args.push_back(nullptr);
    // In colour on a terminal only, as the library's own reporter (--benchmark_color=false keeps it plain).
    bool color = isatty(fileno(stdout)) != 0;
    for (char* a : args)
        if (a && std::string(a).starts_with("--benchmark_color=")) color = std::string(a).ends_with("true");
    benchmark::Initialize(&count, args.data());
    RegisterScaleCases();
    RatioReporter reporter(color);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nprocessors used: %d; 8-bit rows: %s; medians of each case's repetitions\n",
                VaroTextureScale::ProcessorCount(), RowSetName());
    PrintRatio(reporter, "edge/ours", "edge/opencv", 0.3);
    PrintRatio(reporter, "edge/ours", "edge_picture/memcpy_1thread", 0);
    for (const char* kind : {"bilinear_down", "bilinear_up", "point_down", "point_up"}) {
        const std::string k = kind;
        const double goal = k == "bilinear_down" ? 0.8 : k == "bilinear_up" ? 1.0 : 0.5;
        PrintRatio(reporter, k + "/ours", k + "/opencv", goal);
        PrintRatio(reporter, k + "/texture_call", k + "/opencv8", 1.0);
        PrintRatio(reporter, k + "/texture_call", k + "/opencv8_after_copy", 1.0);
        PrintRatio(reporter, k + "/texture_call_fresh", k + "/opencv8", 0);
        PrintRatio(reporter, k + "/kernel8", k + "/opencv8", 0);
        PrintRatio(reporter, k + "/texture_call", k + "/opencv", 0);
        const std::string dest = k.ends_with("down") ? "down_dest" : "up_dest";
        PrintRatio(reporter, k + "/ours", dest + "/memcpy_threads", 0);
        PrintRatio(reporter, k + "/ours", dest + "/memcpy_1thread", 0);
    }
    std::printf("\nthe busy machine: %d spinning threads and 2 copying 64 MB, beside every case below\n",
                std::max(1, ProcessorsAllowed() - 1));
    for (const char* kind : {"bilinear_down", "bilinear_up", "point_down", "point_up"}) {
        const std::string k = std::string("busy/") + kind;
        const double goal = k.ends_with("bilinear_down") ? 0.8 : k.ends_with("bilinear_up") ? 1.0 : 0.5;
        PrintRatio(reporter, k + "/texture_call", k + "/opencv8_after_copy", 1.0);
        PrintRatio(reporter, k + "/ours", k + "/opencv", goal);
        PrintRatio(reporter, k + "/kernel8", k + "/opencv8_after_copy", 0);
    }
    for (const char* kind : {"bilinear_small", "point_small", "busy/bilinear_small", "busy/point_small"})
        PrintRatio(reporter, std::string(kind) + "/texture_call", std::string(kind) + "/opencv8_after_copy",
                   0);
    // The 8-bit kernel's wall time beside the timing thread's processor time:
    // far apart when the call waits for workers the system has not run.
    for (const char* name : {"bilinear_down/kernel8", "point_down/kernel8", "busy/bilinear_down/kernel8",
                             "busy/point_down/kernel8"})
        if (const double wall = reporter.Median(name); wall > 0)
            std::printf("%-28s   wall %6.2f ms, caller's processor time %6.2f ms\n", name, wall,
                        reporter.Median(name, true)); // in the cases' unit, ms
    benchmark::Shutdown();
    return 0;
}
