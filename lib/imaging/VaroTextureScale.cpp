#include "lib/imaging/VaroTextureScale.h"

#include "engine/core/Log.h"
#include "lib/imaging/BandWorkers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

namespace VaroLib {
namespace {

std::atomic<int> processorOverride{0};
constexpr std::size_t kFreeBesideTexels = std::size_t(1) << 18; // 1 MiB
constexpr std::size_t kKeptOverNeed = 8; // kept storage is used for pictures of at least 1/8 its size

// The storage a texture gave up in the last call, kept for the next one: its
// pages are mapped already, so a scaling that fits in it writes at once
// instead of waiting for the system to clear fresh pages.
struct KeptStorage {
    std::mutex mutex;
    engine::TexelBuffer texels;
};
KeptStorage& Kept() {
    static KeptStorage kept;
    return kept;
}

// A buffer of `n` texels for the bands to write: the kept storage when it is
// large enough and not far larger (the texture keeps what it is given), else
// a new one.
engine::TexelBuffer TakeStorage(std::size_t n) {
    engine::TexelBuffer taken;
    {
        KeptStorage& kept = Kept();
        std::lock_guard lock(kept.mutex);
        const std::size_t room = kept.texels.capacity();
        if (room >= n && room / kKeptOverNeed <= n) taken.swap(kept.texels);
    }
    return taken;
}

// Keeps `old` for the next call when it is the larger of it and the storage
// kept, up to kMaxKeptTexels; the other is handed back to the system on a worker.
void KeepStorage(engine::TexelBuffer old) {
    if (old.capacity() <= VaroTextureScale::kMaxKeptTexels) {
        KeptStorage& kept = Kept();
        std::lock_guard lock(kept.mutex);
        if (old.capacity() > kept.texels.capacity()) old.swap(kept.texels);
    }
    if (old.capacity() >= kFreeBesideTexels)
        BandWorkers::Shared().Beside([freed = std::move(old)]() mutable { freed = {}; });
}

// Room for `n` texels, not yet touched, made ready for the bands to write. A
// large destination is asked to live on huge pages where the system offers
// them, and its pages are faulted in by all the call's threads at once: the
// system clears every new page before first use, and on the calling thread
// alone that clearing took longer than the scaling itself.
void ReserveDestination(engine::TexelBuffer& v, std::size_t n, int processors) {
    v.reserve(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::size_t bytes = n * sizeof(std::uint32_t);
    if (bytes < 2 * kHuge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (last <= first) return;
    // Offsets from the buffer's own pointer, so that no address is made from a number.
    char* const firstPage = reinterpret_cast<char*>(v.data()) + (first - begin);
    (void)madvise(firstPage, last - first, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    const std::size_t pages = (last - first) / kHuge;
    const std::size_t threads = std::min(std::size_t(std::max(processors, 1)), pages);
    if (threads < 2) return; // one thread: the first writes fault them in as well
    // A huge page at a time, taken in turn by whichever thread is free.
    BandWorkers::Shared().Share(pages, threads - 1, [&](std::size_t page) {
        // Refused by an older system: the pages then come with the first writes, as before.
        (void)madvise(firstPage + page * kHuge, kHuge, MADV_POPULATE_WRITE);
    });
#endif
#else
    (void)processors;
#endif
}

std::string Refusal(const engine::Texture& tex, int newWidth, int newHeight, bool useBilinear) {
    const std::int64_t sourceTexels = std::int64_t(tex.width) * tex.height;
    if (!tex.readable) return fmt::format("texture '{}' is not readable", tex.name);
    if (tex.width < 1 || tex.height < 1 || std::size_t(sourceTexels) != tex.texels.size())
        return fmt::format("texture '{}' has no texels to scale ({} x {}, {} texels)", tex.name, tex.width,
                           tex.height, tex.texels.size());
    if (newWidth < 1 || newHeight < 1 || newWidth > VaroTextureScale::kMaxSide ||
        newHeight > VaroTextureScale::kMaxSide ||
        std::int64_t(newWidth) * newHeight > VaroTextureScale::kMaxTexels)
        return fmt::format(
            "cannot scale texture '{}' to {} x {}: each side must be 1 to {} and the whole at most {} texels",
            tex.name, newWidth, newHeight, VaroTextureScale::kMaxSide, VaroTextureScale::kMaxTexels);
    if (!useBilinear && sourceTexels > VaroTextureScale::kMaxPointSourceTexels)
        return fmt::format("texture '{}' has {} texels, more than point scaling can address ({})", tex.name,
                           sourceTexels, VaroTextureScale::kMaxPointSourceTexels);
    return {};
}

} // namespace

bool VaroTextureScale::Point(engine::Texture& tex, int newWidth, int newHeight, std::string& error) {
    return ThreadedScale(tex, newWidth, newHeight, false, error);
}

bool VaroTextureScale::Bilinear(engine::Texture& tex, int newWidth, int newHeight, std::string& error) {
    return ThreadedScale(tex, newWidth, newHeight, true, error);
}

bool VaroTextureScale::Point(engine::Texture& tex, int newWidth, int newHeight) {
    std::string error;
    if (Point(tex, newWidth, newHeight, error)) return true;
    engine::Log::Error("VaroTextureScale.Point: " + error);
    return false;
}

bool VaroTextureScale::Bilinear(engine::Texture& tex, int newWidth, int newHeight) {
    std::string error;
    if (Bilinear(tex, newWidth, newHeight, error)) return true;
    engine::Log::Error("VaroTextureScale.Bilinear: " + error);
    return false;
}

VaroTextureScale::ScaleJob VaroTextureScale::MakeJob(bool bilinear, int w, int h, int newWidth,
                                                     int newHeight) {
    if (w < 1 || h < 1 || newWidth < 1 || newHeight < 1)
        throw std::invalid_argument("VaroTextureScale: sizes must be at least 1");
    ScaleJob job;
    job.bilinear = bilinear;
    job.w = w;
    job.h = h;
    job.w2 = newWidth;
    job.h2 = newHeight;
    if (bilinear) {
        // A source one texel wide or high gives ratio 0: every destination
        // texel then samples the first column or row.
        job.ratioX = 1.0f / (float(newWidth) / float(w - 1));
        job.ratioY = 1.0f / (float(newHeight) / float(h - 1));
        job.left.resize(newWidth);
        job.right.resize(newWidth);
        job.xLerp.resize(newWidth);
        job.xLerpSpread.resize(4 * std::size_t(newWidth));
        job.rightIsNext = true;
        for (int x = 0; x < newWidth; ++x) {
            const float sx = job.ratioX * float(x);
            const int xFloor = int(std::floor(sx));
            job.left[x] = xFloor;
            job.right[x] = std::min(xFloor + 1, w - 1); // the last column is its own right-hand neighbour
            job.xLerp[x] = sx - float(xFloor);
            std::fill_n(job.xLerpSpread.begin() + 4 * std::ptrdiff_t(x), 4, job.xLerp[x]);
            job.rightIsNext = job.rightIsNext && job.right[x] == xFloor + 1;
        }
    } else {
        job.ratioX = float(w) / float(newWidth);
        job.ratioY = float(h) / float(newHeight);
        job.columnX.resize(newWidth);
        for (int x = 0; x < newWidth; ++x)
            job.columnX[x] = job.ratioX * float(x);
    }
    return job;
}

int VaroTextureScale::ThreadsFor(const ScaleJob& job, int processors) {
    const std::int64_t texels = std::int64_t(job.w2) * job.h2;
    const std::int64_t byWork = std::max<std::int64_t>(1, texels / kMinTexelsPerThread);
    return int(std::max<std::int64_t>(1, std::min<std::int64_t>({processors, job.h2, byWork})));
}

void VaroTextureScale::RunJob(const ScaleJob& job, int processors) {
    auto rows = [&job](ThreadData band) {
        if (job.bilinear)
            BilinearScale(job, band);
        else
            PointScale(job, band);
    };
    const int threads = ThreadsFor(job, processors);
    if (threads < 2) return rows(ThreadData(0, job.h2));
    // Every thread, the caller too, takes the next piece of a few rows until
    // none are left, rather than one fixed band: a thread that a busy machine
    // holds up leaves its share to the others, and a worker that has not
    // started when the pieces run out is not waited for. A row's texels do not
    // depend on which thread or piece makes it.
    const int piece = std::max(1, job.h2 / (threads * kPiecesPerThread));
    const int pieces = (job.h2 + piece - 1) / piece;
    std::mutex failed;
    std::exception_ptr error;
    BandWorkers::Shared().Share(std::size_t(pieces), std::size_t(threads - 1), [&](std::size_t k) {
        const int start = int(k) * piece;
        try {
            rows(ThreadData(start, std::min(start + piece, job.h2)));
        } catch (...) {
            const std::lock_guard lock(failed);
            if (!error) error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
}

bool VaroTextureScale::ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear,
                                     std::string& error) {
    error = Refusal(tex, newWidth, newHeight, useBilinear);
    if (!error.empty()) return false;
    try {
        // The bands read the 8-bit texels straight and write the new ones
        // aside, so the texture changes only once every band has succeeded.
        ScaleJob job = MakeJob(useBilinear, tex.width, tex.height, newWidth, newHeight);
        const int processors = ProcessorCount();
        const std::size_t n = std::size_t(newWidth) * newHeight;
        engine::TexelBuffer result = TakeStorage(n);
        if (result.capacity() < n) ReserveDestination(result, n, processors);
        result.resize(n); // left unset: the bands write every texel
        job.texels = tex.texels.data();
        job.newTexels = result.data();
        RunJob(job, processors);
        tex.width = newWidth;
        tex.height = newHeight;
        tex.texels.swap(result); // the texture takes the new texels as they are, no copy
        tex.Apply();
        KeepStorage(std::move(result));
        return true;
    } catch (const std::bad_alloc&) {
        error =
            fmt::format("not enough memory to scale texture '{}' to {} x {}", tex.name, newWidth, newHeight);
    } catch (const std::exception& e) {
        error = fmt::format("scaling texture '{}' failed: {}", tex.name, e.what());
    }
    return false;
}

void VaroTextureScale::ReleaseKeptStorage() {
    engine::TexelBuffer released;
    KeptStorage& kept = Kept();
    std::lock_guard lock(kept.mutex);
    released.swap(kept.texels);
}

int VaroTextureScale::ProcessorCount() {
    if (const int n = processorOverride.load(std::memory_order_relaxed); n > 0) return n;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1; // a web build without threads: the caller computes every band, no thread is started
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set)); // honours taskset and cgroups' cpusets
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
#endif
}

void VaroTextureScale::SetProcessorCount(int n) {
    processorOverride.store(std::max(0, n), std::memory_order_relaxed);
}

} // namespace VaroLib
