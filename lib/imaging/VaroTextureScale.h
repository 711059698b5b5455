#pragma once
// Resizes a texture in place by nearest-texel (Point) or bilinear sampling.
// The destination rows are cut into pieces that the calling thread and worker
// threads, one per processor up to the number of rows, take in turn; the
// workers are started by the first call and kept for later ones, as is the storage the texture gives
// up (reused by the next call that fits in it). Each call keeps its own working state,
// so calls from several threads at once are safe.
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VaroLib {

class VaroTextureScale {
  public:
    VaroTextureScale() = default;

    // Limits of a call: larger sizes are refused and leave the texture as it was.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxTexels = std::int64_t(1) << 26;
    // Point sampling forms texel indices in float, exact only up to 2^24.
    static constexpr std::int64_t kMaxPointSourceTexels = std::int64_t(1) << 24;
    // The storage a texture gives up is kept for the next call up to this
    // many texels (64 MiB); ReleaseKeptStorage hands it back to the system.
    static constexpr std::size_t kMaxKeptTexels = std::size_t(1) << 24;
    static void ReleaseKeptStorage();

    // Resize, write the texels back and upload (Apply). Returns false with
    // `error` set, the texture unchanged, for an unreadable texture or a bad size.
    static bool Point(engine::Texture& tex, int newWidth, int newHeight, std::string& error);
    static bool Bilinear(engine::Texture& tex, int newWidth, int newHeight, std::string& error);
    // The same, writing a refusal to the engine's log.
    static bool Point(engine::Texture& tex, int newWidth, int newHeight);
    static bool Bilinear(engine::Texture& tex, int newWidth, int newHeight);

    // Destination rows [start, end) of one band.
    struct ThreadData {
        int start = 0;
        int end = 0;
        ThreadData() = default;
        ThreadData(int s, int e) : start(s), end(e) {}
        bool operator==(const ThreadData&) const = default;
    };

    // Working state of one call, read by every band. Colours are read from
    // `texels` (8-bit) or `texColors` (float, channel = byte / 255) and written
    // to `newTexels` (each channel clamped to 0..1 and rounded to the nearest
    // byte) or `newColors`; exactly one of each pair is set.
    struct ScaleJob {
        bool bilinear = false;
        int w = 0, h = 0;   // source size
        int w2 = 0, h2 = 0; // destination size
        float ratioX = 0, ratioY = 0;
        const std::uint32_t* texels = nullptr;
        const engine::Color* texColors = nullptr;
        std::uint32_t* newTexels = nullptr;
        engine::Color* newColors = nullptr;
        // Per destination column: ratioX * x (point), and the left and right
        // source columns with the weight between them (bilinear).
        std::vector<float> columnX;
        std::vector<int> left, right;
        std::vector<float> xLerp;
        std::vector<float> xLerpSpread; // xLerp[x] four times over, a weight per channel
        bool rightIsNext = false;       // right[x] == left[x] + 1 everywhere
        // Destinations of at least this many bytes are written past the caches.
        std::uint64_t streamFromBytes = std::uint64_t(8) << 20;
    };
    // Ratios and column tables for scaling w x h to newWidth x newHeight; the
    // caller points the job at its source and destination. Sizes must be >= 1.
    static ScaleJob MakeJob(bool bilinear, int w, int h, int newWidth, int newHeight);

    // Band routines: compute destination rows [band.start, band.end) of `job`.
    static void PointScale(const ScaleJob& job, ThreadData band);
    static void BilinearScale(const ScaleJob& job, ThreadData band);

    // The split of `rows` destination rows over `processors`: bands for the
    // workers in row order, and the calling thread's band (the last rows).
    struct BandPlan {
        std::vector<ThreadData> workers;
        ThreadData caller;
    };
    static BandPlan PlanBands(int rows, int processors);
    // Runs `band` on every band of `plan`, the caller's on this thread and each
    // worker band on a kept worker of its own (on this thread, after its own,
    // when no worker can be had), and returns when all have ended; rethrows
    // the first band's error, if any.
    static void RunBands(const BandPlan& plan, const std::function<void(ThreadData)>& band);
    // Runs the job's band routine over all of its rows on ThreadsFor threads
    // (the caller and kept workers), each taking the next piece of rows (about
    // kPiecesPerThread a thread) until none is left; a worker that has not
    // started by then is not waited for. Rethrows the first piece's error.
    static void RunJob(const ScaleJob& job, int processors);
    static constexpr int kPiecesPerThread = 8;
    // The threads a job is given: one per processor, but no more than its rows
    // and one per kMinTexelsPerThread destination texels (64 KiB of 8-bit
    // texels), since waking a worker costs more than a small piece of rows
    // (512 x 512 -> 240 x 240 took 0.09 ms on three threads, 0.15 on fifteen).
    static int ThreadsFor(const ScaleJob& job, int processors);
    static constexpr int kMinTexelsPerThread = 16384;

    // The processors this process may run on (1 in a web build without
    // threads); SetProcessorCount(n > 0) replaces it (a program that leaves
    // processors to other work, or tests), 0 goes back to the machine's. The
    // pool of worker threads every call shares is BandWorkers::Shared(); its
    // size is set with BandWorkers::SetWorkerLimit.
    static int ProcessorCount();
    static void SetProcessorCount(int n);

  private:
    static bool ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear,
                              std::string& error);
};

} // namespace VaroLib
