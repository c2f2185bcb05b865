#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SPIDER_AVX2 1
#endif

#include "engine/core/LineBreak.h"
#include "engine/core/Log.h"
#include "engine/scene/DrawList.h"

namespace engine::sdl {
namespace {

// TTF and IMG are process-wide; keep them up while any renderer lives. Not
// game state: a count of the live renderers, which the world does not own.
int g_libUsers = 0;
void AcquireLibs() {
    if (g_libUsers++ == 0) {
        if (!TTF_WasInit() && TTF_Init() != 0) Log::Warning("[SdlRenderer] TTF_Init: ", TTF_GetError());
        IMG_Init(IMG_INIT_PNG);
    }
}
void ReleaseLibs() {
    if (--g_libUsers == 0) {
        IMG_Quit();
        if (TTF_WasInit()) TTF_Quit();
    }
}

// One row of texels with straight alpha over 32-bit pixels, as SDL's own
// software blitter blends them (bit for bit, so a picture is the same
// whichever draws it): a texel of alpha 0 leaves the pixel, one of alpha 255
// replaces it, and otherwise each colour channel becomes
// (s * a >> 8) + (d * (255 - a) >> 8) and the alpha channel
// (a * 255 >> 8) + (d * (255 - a) >> 8). SDL does it one pixel at a time;
// four at a time here.
std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        const std::uint32_t c = (sc * (shift == 24 ? 255 : a) >> 8) + (dc * (255 - a) >> 8);
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

#ifdef SPIDER_AVX2
// Processors with AVX2 (most x86-64 ones of the last decade) take eight
// pixels a step by the same arithmetic; the build's baseline stays SSE2.
bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// As BlendRow below, eight pixels a step; returns how many it did.
__attribute__((target("avx2"))) int BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaLane = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i low = _mm256_set1_epi16(255);
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        const __m256i solid = _mm256_cmpeq_epi32(a, full);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(solid) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        // Unpacking and packing go within each half of the register alike,
        // so the alpha lanes line up with their pixels as in the SSE2 code.
        const __m256i aa = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i aLo = _mm256_unpacklo_epi32(aa, aa), aHi = _mm256_unpackhi_epi32(aa, aa);
        const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        const __m256i lo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sLo, _mm256_or_si256(aLo, alphaLane)), 8),
                                            _mm256_srli_epi16(_mm256_mullo_epi16(dLo, _mm256_xor_si256(aLo, low)), 8));
        const __m256i hi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sHi, _mm256_or_si256(aHi, alphaLane)), 8),
                                            _mm256_srli_epi16(_mm256_mullo_epi16(dHi, _mm256_xor_si256(aHi, low)), 8));
        __m256i mixed = _mm256_packus_epi16(lo, hi);
        mixed = _mm256_blendv_epi8(mixed, s, solid);
        mixed = _mm256_blendv_epi8(mixed, d, clear);
        _mm256_storeu_si256(out, mixed);
    }
    return i;
}

// As BlendFillRow below for a translucent colour, eight pixels a step.
__attribute__((target("avx2"))) int BlendFillRowAvx2(std::uint32_t colour, std::uint32_t* dst, int n) {
    const std::uint32_t a = colour >> 24;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const short sa16 = static_cast<short>(a);
    const __m256i a16 = _mm256_set_epi16(255, sa16, sa16, sa16, 255, sa16, sa16, sa16, 255, sa16, sa16, sa16, 255, sa16, sa16, sa16);
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i sa = _mm256_srli_epi16(_mm256_mullo_epi16(s16, a16), 8);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i lo = _mm256_add_epi16(sa, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), 8));
        const __m256i hi = _mm256_add_epi16(sa, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), 8));
        _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// A veil's blend (see BlendFlat) over a row, eight pixels a step: each
// channel c becomes (c * (255 - a) + s * a) / 255, rounded; returns how
// many pixels it did.
__attribute__((target("avx2"))) int VeilRowAvx2(std::uint32_t* row, int n, const std::uint8_t rgba[4]) {
    const int a = rgba[3];
    const auto lane = [a](int c) { return static_cast<short>(c * a); };
    const short r = lane(rgba[0]), g = lane(rgba[1]), b = lane(rgba[2]), al = lane(255);
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1), keep = _mm256_set1_epi16(static_cast<short>(255 - a));
    const __m256i src = _mm256_set_epi16(al, r, g, b, al, r, g, b, al, r, g, b, al, r, g, b);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(row + x);
        const __m256i d = _mm256_loadu_si256(p);
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), src);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), src);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return x;
}
#endif

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
    int i = 0;
#ifdef SPIDER_AVX2
    if (n >= 8 && HasAvx2()) i = BlendRowAvx2(src, dst, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i low = _mm_set1_epi16(255);
    const __m128i full = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        const __m128i solid = _mm_cmpeq_epi32(a, full);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(solid) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i aa = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // a in both 16-bit halves
        const __m128i aLo = _mm_unpacklo_epi32(aa, aa), aHi = _mm_unpackhi_epi32(aa, aa);
        auto mix = [&](__m128i s16, __m128i d16, __m128i a16) {
            const __m128i sa = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a16, alphaLane)), 8);
            const __m128i da = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a16, low)), 8);
            return _mm_add_epi16(sa, da);
        };
        __m128i mixed = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), aLo),
                                         mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), aHi));
        mixed = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, mixed));
        mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
        _mm_storeu_si128(out, mixed);
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t s = src[i], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            dst[i] = s;
            continue;
        }
        dst[i] = BlendPixel(s, dst[i]);
    }
}

// The same blend of one colour over a row (a flat rectangle, a veil).
void BlendFillRow(std::uint32_t colour, std::uint32_t* dst, int n) {
    const std::uint32_t a = colour >> 24;
    if (a == 0) return;
    if (a == 255) {
        std::fill(dst, dst + n, colour);
        return;
    }
    int i = 0;
#ifdef SPIDER_AVX2
    if (n >= 8 && HasAvx2()) i = BlendFillRowAvx2(colour, dst, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i a16 = _mm_set_epi16(255, static_cast<short>(a), static_cast<short>(a), static_cast<short>(a), 255,
                                      static_cast<short>(a), static_cast<short>(a), static_cast<short>(a));
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i sa = _mm_srli_epi16(_mm_mullo_epi16(s16, a16), 8);
    for (; i + 4 <= n; i += 4) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        const __m128i lo = _mm_add_epi16(sa, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), 8));
        const __m128i hi = _mm_add_epi16(sa, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), 8));
        _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = BlendPixel(colour, dst[i]);
}


// A row copied by plain vector moves: glibc's memcpy takes `rep movsb` for
// rows this long, which measured three times slower for a whole screen.
void CopyRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 12), d);
    }
#endif
    std::memcpy(dst + i, src + i, static_cast<size_t>(n - i) * 4);
}

// A row of one pixel value, by plain vector stores as CopyRow.
void FillRow(std::uint32_t px, std::uint32_t* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(px));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), v);
    }
#endif
    std::fill(dst + i, dst + n, px);
}

// A picture painted premultiplied (blended into clear pixels) brought back
// to straight alpha, as every texture here is drawn. Most pixels are opaque
// or clear, four a step; the few translucent ones are divided out.
void StraightenRow(std::uint32_t* px, size_t n) {
    auto one = [](std::uint32_t& p) {
        const std::uint32_t a = p >> 24;
        // SDL's blend rounds the alpha of what it blends onto an opaque
        // pixel down to 254 or so: opaque it is.
        if (a >= 252) {
            p |= 0xFF000000u;
            return;
        }
        if (a == 0) {
            p = 0;
            return;
        }
        auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = a << 24 | straight((p >> 16) & 255) << 16 | straight((p >> 8) & 255) << 8 | straight(p & 255);
    };
    size_t i = 0;
#ifdef __SSE2__
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u)), nearly = _mm_set1_epi32(251), none = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(px + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i a = _mm_srli_epi32(v, 24);
        const __m128i opaque = _mm_cmpgt_epi32(a, nearly);
        if (_mm_movemask_epi8(_mm_or_si128(opaque, _mm_cmpeq_epi32(a, none))) == 0xFFFF) {
            _mm_storeu_si128(at, _mm_and_si128(_mm_or_si128(v, top), opaque));
            continue;
        }
        for (size_t k = i; k < i + 4; ++k) one(px[k]);
    }
#endif
    for (; i < n; ++i) one(px[i]);
}

// Every pixel of the row opaque (alpha 255), four a step.
bool RowOpaque(const std::uint32_t* px, int n) {
    int i = 0;
    std::uint32_t all = 0xFFFFFFFFu;
#ifdef __SSE2__
    __m128i acc = _mm_set1_epi32(-1);
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i + 4)));
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i + 8)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i + 12)));
        acc = _mm_and_si128(acc, _mm_and_si128(a, b));
    }
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
    all = static_cast<std::uint32_t>(_mm_cvtsi128_si32(acc));
#endif
    for (; i < n; ++i) all &= px[i];
    return (all >> 24) == 255;
}

// Threads kept for drawing one frame's bands of rows together: started when
// first needed, each waits for a job, and is joined when the pool goes. The
// caller works too, as share 0, and returns once every band is done. Each
// thread takes the next band nobody has begun: one that comes late (its
// processor busy with another program) leaves its bands to the others
// instead of holding up the frame.
class BandPool {
public:
    using Job = std::function<void(int share, int band)>;
    explicit BandPool(int workers) {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Work(i + 1); });
    }
    ~BandPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;
    int Shares() const { return static_cast<int>(threads_.size()) + 1; }
    // job(share, band) for every band below `bands`, each once.
    void Run(int bands, const Job& job) {
        if (bands <= 0) return;
        std::uint32_t gen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            bands_ = bands;
            done_.store(0, std::memory_order_relaxed);
            gen = static_cast<std::uint32_t>(generation_.load(std::memory_order_relaxed) + 1);
            next_.store(static_cast<std::uint64_t>(gen) << 32, std::memory_order_relaxed);
            generation_.store(gen, std::memory_order_release);
        }
        wake_.notify_all();
        Take(0, gen, job, bands);
        // A frame runs a few jobs in a row: the threads look out for the next
        // one a moment before they sleep, as this one for their end.
        Spin([&] { return done_.load(std::memory_order_acquire) == bands; });
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == bands; });
        job_ = nullptr;
    }

private:
    template <typename Ready>
    static void Spin(Ready&& ready) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        for (int k = 1; !ready(); ++k) {
#ifdef __SSE2__
            _mm_pause();
#endif
            if (k % 64 == 0 && std::chrono::steady_clock::now() > until) return;
        }
    }
    // Bands of generation `gen` taken one after another until none is left;
    // a thread that looks after its generation ended finds none to take.
    void Take(int share, std::uint32_t gen, const Job& job, int bands) {
        for (;;) {
            std::uint64_t at = next_.load(std::memory_order_acquire);
            do {
                if (static_cast<std::uint32_t>(at >> 32) != gen || static_cast<int>(at & 0xFFFFFFFFu) >= bands) return;
            } while (!next_.compare_exchange_weak(at, at + 1, std::memory_order_acq_rel));
            job(share, static_cast<int>(at & 0xFFFFFFFFu));
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == bands) {
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_one();
            }
        }
    }
    void Work(int share) {
        std::uint64_t seen = 0;
        for (;;) {
            Spin([&] { return generation_.load(std::memory_order_acquire) != seen; });
            const Job* job = nullptr;
            int bands = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_.load(std::memory_order_relaxed) != seen; });
                if (stop_) return;
                seen = generation_.load(std::memory_order_relaxed);
                job = job_;
                bands = bands_;
            }
            // Its job may be over already (job_ then gone): nothing is taken.
            if (job) Take(share, static_cast<std::uint32_t>(seen), *job, bands);
        }
    }
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const Job* job_ = nullptr;
    int bands_ = 0;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> next_{0};  // the generation (high half) and its next band
    std::atomic<int> done_{0};
    bool stop_ = false;
};

}  // namespace

namespace {

// Mesa's llvmpipe and softpipe, and the other GL drivers that draw on the
// processor, name themselves in GL_RENDERER.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader", "lavapipe"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// A text's texels (straight alpha, ARGB) blended into ARGB pixels as SDL's
// blitter blends them with the colour and alpha modulation of the text:
// unmodulated, as the sprites are blended (BlendRow); modulated, by SDL's
// general formula, every product divided by 255. SDL takes that path one
// pixel at a time, and most of a text's pixels are clear.
void BlendTextRow(const std::uint32_t* from, std::uint32_t* into, int n, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (r == 255 && g == 255 && b == 255 && a == 255) {
        BlendRow(from, into, n);
        return;
    }
    for (int x = 0; x < n; ++x) {
        const std::uint32_t t = from[x];
        if ((t >> 24) == 0) continue;  // leaves the pixel as it is
        std::uint32_t sa = t >> 24, sr = (t >> 16) & 255, sg = (t >> 8) & 255, sb = t & 255;
        sr = sr * r / 255, sg = sg * g / 255, sb = sb * b / 255;
        sa = sa * a / 255;
        if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
        const std::uint32_t d = into[x], keep = 255 - sa;
        into[x] = (sa + keep * (d >> 24) / 255) << 24 | (sr + keep * ((d >> 16) & 255) / 255) << 16 |
                  (sg + keep * ((d >> 8) & 255) / 255) << 8 | (sb + keep * (d & 255) / 255);
    }
}

// A text's surface (its modulation and blending set) blitted into `into` at
// `dst`, clipped as SDL clips a blit; by SDL itself unless both are ARGB.
bool BlitTextSurface(SDL_Surface* from, SDL_Surface* into, const SDL_Rect& dst) {
    if (from->format->format != SDL_PIXELFORMAT_ARGB8888 || into->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_MUSTLOCK(from) || SDL_MUSTLOCK(into) || from->pitch % 4 != 0 || into->pitch % 4 != 0 || dst.w != from->w ||
        dst.h != from->h) {
        SDL_Rect to = dst;
        return SDL_BlitSurface(from, nullptr, into, &to) == 0;
    }
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetSurfaceColorMod(from, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(from, &a);
    const SDL_Rect whole{0, 0, into->w, into->h};
    SDL_Rect clip, to;
    if (!SDL_IntersectRect(&into->clip_rect, &whole, &clip) || !SDL_IntersectRect(&dst, &clip, &to)) return true;
    const int fromPitch = from->pitch / 4, intoPitch = into->pitch / 4;
    const auto* texels = static_cast<const std::uint32_t*>(from->pixels);
    auto* pixels = static_cast<std::uint32_t*>(into->pixels);
    for (int y = to.y; y < to.y + to.h; ++y)
        BlendTextRow(texels + static_cast<size_t>(y - dst.y) * fromPitch + (to.x - dst.x), pixels + static_cast<size_t>(y) * intoPitch + to.x,
                     to.w, r, g, b, a);
    return true;
}

}  // namespace

struct SdlRenderer::Impl {
    using FontChoice = SdlRenderer::FontChoice;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Window* window = nullptr;
    SDL_Texture* white = nullptr;    // 1x1, for rotated flat rectangles
    FontPicker fontPicker = DefaultFont;

    struct Cached {
        // Made when first drawn through SDL, from `pixels` where those are kept.
        mutable SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;
        // Texels that are all fully opaque: copied without blending, which
        // is many times faster than a blend.
        SDL_Rect opaque{0, 0, 0, 0};
        // Sprites on a software target: the texels, in `format`, which this
        // renderer copies and blends into the target itself.
        std::vector<std::uint32_t> pixels;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        bool blend = true;
        bool uniform = false;  // every texel pixels[0]
        bool ahead = false;    // a text made before its screen opened, kept until drawn
        std::vector<std::uint8_t> alpha;  // such a text's texels, white: their alpha only, until drawn
        // Per row: the columns [first, second) around its middle whose
        // texels are all the same (a panel's body inside its rim, a veil's
        // rounded box), filled or blended as one colour instead of read
        // texel by texel; empty where too few are for it to be worth it.
        std::vector<std::pair<int, int>> flatSpans;
    };
    std::unordered_map<std::string, Cached> sprites;
    std::unordered_map<std::string, Cached> texts;
    // Painted sprites kept untinted, so a new tint or fade step costs a
    // multiply instead of a repaint.
    struct Painted {
        Bitmap bitmap;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, Painted> painted;
    // One font per file and face, set to each size as it is used: a face
    // opened per size would hold its own copy of the font's tables (a few
    // megabytes for a face of Chinese, Japanese and Korean).
    struct OpenFont {
        TTF_Font* font = nullptr;
        int px = 0;
    };
    std::unordered_map<std::string, OpenFont> fonts;
    std::uint64_t frame = 0;
    long long textsMade = 0;  // by frames, not ahead
    long long spritesMade = 0, picturesPainted = 0;
    // Sprites whose texels were handed over in a larger block (see
    // SpriteSource::TakeTexels), its pages past them still mapped: given back
    // once a frame makes nothing new, the opening's heavy frames spared the cost.
    std::vector<std::string> slack;
    void ReleaseSlack() {
        const long page = sysconf(_SC_PAGESIZE);
        for (const std::string& key : slack) {
            auto it = sprites.find(key);
            if (it == sprites.end() || page <= 0) continue;
            // A sprite is never made larger: the pages past its texels are not used again.
            std::vector<std::uint32_t>& v = it->second.pixels;
            const auto p = static_cast<std::uintptr_t>(page);
            const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(v.data() + v.size()) + p - 1) / p * p;
            const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(v.data() + v.capacity()) / p * p;
            if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        }
        slack.clear();
    }
    std::vector<DrawItem> items;
    std::vector<char> skip;
    std::vector<float> visibleBottom;  // screen y below which an item is covered
    std::vector<SDL_Rect> holes;       // screen pixels of an item that a later opaque sprite paints over
    // The opaque blocks of the sprites drawn over the table's background
    // (the cards), on screen: the background is not copied beneath them.
    std::vector<SDL_Rect> covers;
    std::unordered_map<std::string, bool> fillsScreen;  // by sprite name
    Bitmap scratch;
    // Partial repaints: each item's digest and the output pixels it may touch,
    // this frame's and the last drawn frame's, and the rectangles repainted.
    std::vector<std::uint64_t> hashes, lastHashes;
    std::vector<SDL_Rect> bounds, lastBounds;
    int lastOutW = 0, lastOutH = 0;
    std::vector<SDL_Rect> regions;
    bool keepsPicture = false;
    std::vector<SDL_Rect> fullBounds;  // as bounds, not cut to the screen

    // Subtrees that move as one, by their node: where each was and what it
    // held at the last frame drawn, and its picture while it moves.
    struct Moving {
        float x = 0, y = 0;
        std::uint64_t content = 0;  // its items' digest, placed from its origin
        Cached picture;             // no texture nor texels: none painted
        bool HasPicture() const { return picture.texture || !picture.pixels.empty(); }
        std::uint64_t pictureContent = 0;
        float relX = 0, relY = 0;   // the picture's top-left corner from the origin
        std::uint64_t used = 0;
    };
    std::unordered_map<const Node*, Moving> moving;
    std::vector<std::uint32_t> pictureScratch;  // a picture's pixels read back, while it is painted
    // The storage of the last large picture that went (a dialog's, the one
    // beneath it), kept for the next: freshly mapped memory costs a page
    // fault for every few thousand pixels, more than painting them.
    std::vector<std::uint32_t> spare;
    const SpriteSource* source = nullptr;
    // Kept as the spare where it is larger than the spare; `v` is left empty.
    void KeepStorage(std::vector<std::uint32_t>& v) {
        if (v.capacity() > spare.capacity()) {
            v.resize(v.capacity());  // sized to all of it, so taking it never writes
            spare.swap(v);
        }
        std::vector<std::uint32_t>().swap(v);
    }
    // `v` sized `n` texels, its contents unspecified: in the spare where that
    // is large enough, else in storage the sprite source made ahead, else new.
    void Storage(std::vector<std::uint32_t>& v, size_t n) {
        if (v.size() >= n) {
            v.resize(n);
            return;
        }
        std::vector<std::uint32_t> room;
        // Not the spare for a picture of a small part of it: it would stay with it, mostly unused.
        if (spare.size() >= n && n * 4 >= spare.size()) room.swap(spare);
        else if (!(source && source->TakeStorage(n, room))) room.reserve(n);
        KeepStorage(v);
        room.resize(n);  // no writes into storage that has them (the spare, the source's)
        v.swap(room);
    }

    // Everything beneath a dialog (the table and the dialog's veil) as one
    // picture, taken from the target during a full repaint: while nothing
    // beneath changes, a frame copies it instead of drawing those items
    // again. `key` says what it shows; `lastKey` what lay beneath in the last
    // frame drawn (it is taken only once that stays the same for two frames,
    // not on every step of the veil fading in).
    struct Beneath {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        std::uint64_t key = 0, lastKey = 0;
    } beneath;

    ~Impl() {
        pool.reset();  // its threads joined before anything they read goes
        Clear();
        for (auto& [k, f] : fonts)
            if (f.font) TTF_CloseFont(f.font);
        if (white) SDL_DestroyTexture(white);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        ReleaseLibs();
    }
    void Clear() {
        for (auto& [k, c] : sprites)
            if (c.texture) SDL_DestroyTexture(c.texture);
        for (auto& [k, c] : texts)
            if (c.texture) SDL_DestroyTexture(c.texture);
        for (auto& [k, g] : moving)
            if (g.picture.texture) SDL_DestroyTexture(g.picture.texture);
        moving.clear();
        beneath = {};
        spare = {};
        fillsScreen.clear();
        sprites.clear();
        texts.clear();
        painted.clear();
    }
    bool Setup(std::string* error) {
        if (!renderer) {
            if (error) *error = SDL_GetError();
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (window) {
            Uint32 f = SDL_GetWindowPixelFormat(window);
            SDL_RendererInfo info;
            // Only where the texture format is the one blitted: a GPU renderer converts once at upload.
            if ((f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) && SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE))
                opaqueFormat = f;
        }
        SDL_RendererInfo info;
        // SDL's software renderer blits and blends one pixel at a time; on
        // its targets the sprites are copied and blended here instead.
        direct = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) && directAllowed;
        white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        std::uint32_t px = 0xFFFFFFFFu;
        if (white) {
            SDL_UpdateTexture(white, nullptr, &px, 4);
            SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        }
        return true;
    }

    // Keeps the caches bounded: sizes change during animations and relayouts.
    // Texts made ahead for a screen stay until drawn, beside the limit.
    template <typename Entry>
    static void Trim(std::unordered_map<std::string, Entry>& cache, size_t limit) {
        if (cache.size() <= limit) return;
        std::vector<std::pair<std::uint64_t, std::string>> byAge;
        for (auto& [k, c] : cache) {
            if constexpr (std::is_same_v<Entry, Cached>)
                if (c.ahead) continue;
            byAge.emplace_back(c.used, k);
        }
        if (byAge.size() <= limit) return;
        std::sort(byAge.begin(), byAge.end());
        for (size_t i = 0; i < byAge.size() - limit * 3 / 4; ++i) {
            auto it = cache.find(byAge[i].second);
            if constexpr (std::is_same_v<Entry, Cached>)
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            cache.erase(it);
        }
    }

    static void TurnClockwise(Bitmap& b) {
        Bitmap t;
        t.Resize(b.height, b.width);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                std::memcpy(&t.rgba[(static_cast<size_t>(x) * t.width + (b.height - 1 - y)) * 4], b.At(x, y), 4);
        b = std::move(t);
    }

    // Textures in ARGB8888, the software target's own format: SDL's blitter
    // then takes its same-format paths instead of converting every pixel.
    SDL_Texture* FromBitmap(const Bitmap& b, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, b.width, b.height);
        if (!t) return nullptr;
        converted.resize(static_cast<size_t>(b.width) * b.height);
        SDL_ConvertPixels(b.width, b.height, SDL_PIXELFORMAT_RGBA32, b.rgba.data(), b.width * 4, format,
                          converted.data(), b.width * 4);
        SDL_UpdateTexture(t, nullptr, converted.data(), b.width * 4);
        return t;
    }
    std::vector<std::uint32_t> converted;
    // A sprite's texels: kept for drawing here on a software target, else a texture.
    bool Store(Cached& c, const Bitmap& b, Uint32 format, bool blend) {
        c.w = b.width;
        c.h = b.height;
        c.format = format;
        c.blend = blend;
        if (!direct) {
            c.texture = FromBitmap(b, format);
            if (c.texture) SDL_SetTextureBlendMode(c.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            return c.texture != nullptr;
        }
        // As SDL converts it, in a loop the compiler makes several texels a
        // step (SDL's takes one at a time).
        if (format == SDL_PIXELFORMAT_ARGB8888) {
            ToArgb(b, c.pixels);
            return true;
        }
        c.pixels.resize(static_cast<size_t>(b.width) * b.height);
        return SDL_ConvertPixels(b.width, b.height, SDL_PIXELFORMAT_RGBA32, b.rgba.data(), b.width * 4, format, c.pixels.data(),
                                 b.width * 4) == 0;
    }
    SDL_Texture* Texture(const Cached& c) {
        if (!c.texture && !c.pixels.empty()) {
            c.texture = SDL_CreateTexture(renderer, c.format, SDL_TEXTUREACCESS_STATIC, c.w, c.h);
            if (!c.texture) return nullptr;
            SDL_UpdateTexture(c.texture, nullptr, c.pixels.data(), c.w * 4);
            SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
        return c.texture;
    }

    // Drawing into the target's pixels: on while a frame's target is a
    // surface of 32-bit pixels this code writes (ARGB or XRGB), between SDL's
    // own drawing, whose queued commands go first.
    bool directAllowed = true;
    bool direct = false;
    struct Target {
        SDL_Surface* surface = nullptr;
        std::uint32_t* pixels = nullptr;
        int pitch = 0;  // in pixels
        SDL_Rect clip{0, 0, 0, 0};
    } target;
    bool sdlQueued = false;
    // A picture painted into `ownPicture` (its pixels, the target meanwhile)
    // by this code, which SDL's drawing would miss: `spoiled` when SDL drew.
    SDL_Surface* ownPicture = nullptr;
    bool ownPictureSpoiled = false;
    void Queued() {
        sdlQueued = true;
        if (ownPicture) ownPictureSpoiled = true;
    }
    // A text's pixels as SDL's renderer draws its texture: blended, with the
    // colour and alpha modulation. Borrows the pixels; the caller frees it.
    static SDL_Surface* TextSurface(const Cached& c, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(c.pixels.data()), c.w, c.h, 32, c.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(s, r, g, b);
        SDL_SetSurfaceAlphaMod(s, a);
        return s;
    }
    // A text into the picture painted here, by SDL's blitter with the
    // colour and alpha modulation its renderer would use on the text's texture.
    // Painted in bands, it is a step of the band, blitted into the band's own
    // surface: a blit clipped to some rows gives those rows' pixels of the
    // whole blit.
    bool BlitText(const Cached& c, const SDL_Rect& dst, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        if (!ownPicture || c.pixels.empty() || dst.w != c.w || dst.h != c.h || (recording && !bandSurface)) return false;
        SDL_Surface* from = TextSurface(c, r, g, b, a);
        if (!from) return false;
        if (recording) {
            bandSurfaces.push_back(from);
            Op& op = Record(Op::kText);
            op.from = from, op.into = bandSurface;
            op.dst = {dst.x, dst.y - bandSurfaceY, dst.w, dst.h};
            return true;
        }
        SDL_SetClipRect(ownPicture, &target.clip);
        const bool ok = BlitTextSurface(from, ownPicture, dst);
        SDL_FreeSurface(from);
        return ok;
    }
    // A text onto the screen during a full repaint drawn in bands: the blit
    // SDL's renderer makes of its texture, stretched while an animation
    // scales it, as a step of the band, so the band's thread draws it in its
    // place and no texture is made of it. Into the band's own surface over the
    // screen's pixels, clipped to the band's rows as the renderer clips them.
    bool BlitScreenText(const Cached& c, const SDL_Rect& dst, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        if (!recording || ownPicture || !target.surface || !target.pixels || c.pixels.empty() || screenBand.h <= 0) return false;
        const bool stretched = dst.w != c.w || dst.h != c.h;
        // SDL stretches one reaching past the screen's edge through a picture of its own.
        if (stretched && (dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 || dst.x + dst.w > target.surface->w ||
                          dst.y + dst.h > target.surface->h))
            return false;
        if (!screenBandSurface) {
            screenBandSurface = SDL_CreateRGBSurfaceWithFormatFrom(target.pixels, target.surface->w, target.surface->h, 32, target.pitch * 4,
                                                                   target.surface->format->format);
            if (!screenBandSurface) return false;
            SDL_SetClipRect(screenBandSurface, &screenBand);
            bandSurfaces.push_back(screenBandSurface);
        }
        SDL_Surface* from = TextSurface(c, r, g, b, a);
        if (!from) return false;
        bandSurfaces.push_back(from);
        Op& op = Record(Op::kText);
        op.from = from, op.into = screenBandSurface;
        op.dst = dst;
        op.flag = stretched;
        return true;
    }
    bool BeginDirect(int outW, int outH) {
        target = {};
        if (!direct) return false;
        SDL_Surface* s = surface ? surface : SDL_GetWindowSurface(window);
        if (!s || s->w != outW || s->h != outH || s->format->BytesPerPixel != 4 || s->pitch % 4 != 0 ||
            (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
            return false;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
        target.surface = s;
        target.pixels = static_cast<std::uint32_t*>(s->pixels);
        target.pitch = s->pitch / 4;
        target.clip = {0, 0, outW, outH};
        return true;
    }
    void EndDirect() {
        if (target.surface && SDL_MUSTLOCK(target.surface)) SDL_UnlockSurface(target.surface);
        target = {};
    }
    void SetClip(const SDL_Rect* clip, int outW, int outH) {
        SDL_RenderSetClipRect(renderer, clip);
        target.clip = clip ? *clip : SDL_Rect{0, 0, outW, outH};
    }
    void Flush() {
        if (sdlQueued) {
            SDL_RenderFlush(renderer);
            sdlQueued = false;
        }
    }

    // A large full repaint is drawn by several threads, each its own bands of
    // rows: the frame thread first goes through the items band by band as
    // always, every sprite painted and every texture made then, but what
    // would be written into the target's pixels is kept as a list of steps
    // per band; the threads then take those lists, each band's steps in
    // order, and the frame thread makes SDL's own draws between them, in
    // their place in their band. Every step stays inside its band's rows, so
    // the pixels are the same as drawn by one thread.
    struct Op {
        enum Kind : std::uint8_t { kBlit, kStretch, kFill, kBeneath, kAround, kVeil, kStraighten, kText, kSdl };
        Kind kind = kBlit;
        // kText: a text's surface blitted by SDL into the band's own
        // surface over its rows, both made for this band alone, so that no
        // two threads ever touch one surface.
        SDL_Surface* from = nullptr;
        SDL_Surface* into = nullptr;
        bool flag = false;  // kBlit: blended; kBeneath: taken from the target; kText: stretched
        const Cached* c = nullptr;
        SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0}, hole{0, 0, 0, 0};
        std::uint32_t value = 0;  // kFill: the pixel; kSdl: which of sdlCalls
        Uint8 rgba[4] = {0, 0, 0, 0};
    };
    std::vector<Op>* recording = nullptr;  // the band being gone through
    // A band's size at most: its rows stay in the processor's cache while everything on them is drawn.
    static constexpr int kBandBytes = 1 << 20;
    // Pictures of this many pixels or more are painted in bands.
    static constexpr long long kPictureBandPixels = 1 << 18;
    int pictureThreads = 1;  // this frame's most threads painting a picture
    // While a picture is painted in bands: the band's own surface over its
    // rows (see Op::kText), and the surfaces made for its texts.
    SDL_Surface* bandSurface = nullptr;
    int bandSurfaceY = 0;
    std::vector<SDL_Surface*> bandSurfaces;
    // While a full repaint is gone through in bands: the band's rows, and the
    // band's surface over them once a text needs it (see BlitScreenText).
    SDL_Rect screenBand{0, 0, 0, 0};
    SDL_Surface* screenBandSurface = nullptr;
    std::atomic<bool> textFailed{false};
    std::vector<std::vector<Op>> bandOps;
    std::vector<std::function<void()>> sdlCalls;
    int bandThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::unique_ptr<BandPool> pool;
    // Per thread: what a step needs for a moment.
    struct Scratch {
        std::vector<int> stretchColumns;
        std::vector<std::uint32_t> stretchRow;
        std::vector<SDL_Rect> bandCovers;
        std::vector<std::pair<int, int>> spans;  // a row's covered columns, while the background is copied
    };
    Scratch scratchOwn;
    std::vector<Scratch> bandScratch;
    std::vector<size_t> bandAt;  // per band: its next step
    // The steps kept for the bands `parts`, drawn; the frame thread makes
    // SDL's draws whenever every thread has come to one or to its end.
    int DrawBands(const std::vector<SDL_Rect>& parts) {
        if (!pool || pool->Shares() != bandThreads) {
            pool.reset();
            pool = std::make_unique<BandPool>(bandThreads - 1);
        }
        const size_t count = parts.size(), shares = static_cast<size_t>(pool->Shares());
        bandScratch.resize(shares);
        bandAt.assign(count, 0);
        const Target whole = target;
        const BandPool::Job job = [&](int share, int k) {
            Target t = whole;
            t.clip = parts[static_cast<size_t>(k)];
            RunOps(t, bandScratch[static_cast<size_t>(share)], bandOps[static_cast<size_t>(k)], bandAt[static_cast<size_t>(k)]);
        };
        for (;;) {
            pool->Run(static_cast<int>(count), job);
            bool more = false;
            for (size_t k = 0; k < count; ++k) {
                const std::vector<Op>& ops = bandOps[k];
                if (bandAt[k] >= ops.size()) continue;
                SDL_RenderSetClipRect(renderer, &parts[k]);
                while (bandAt[k] < ops.size() && ops[bandAt[k]].kind == Op::kSdl) sdlCalls[ops[bandAt[k]++].value]();
                SDL_RenderFlush(renderer);
                more = true;
            }
            if (!more) break;
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        sdlCalls.clear();
        return static_cast<int>(std::min(shares, count));
    }
    // A band's steps from `at` up to its next draw of SDL's own.
    void RunOps(const Target& t, Scratch& s, const std::vector<Op>& ops, size_t& at) {
        for (; at < ops.size() && ops[at].kind != Op::kSdl; ++at) {
            const Op& op = ops[at];
            switch (op.kind) {
            case Op::kBlit: BlitRows(t, *op.c, op.src, op.dst, op.flag); break;
            case Op::kStretch: StretchRows(t, s, *op.c, op.dst); break;
            case Op::kFill: FillRows(t, op.dst, op.value); break;
            case Op::kBeneath: BeneathRows(t, op.dst, op.flag, op.hole); break;
            case Op::kAround: AroundRows(t, s, *op.c, op.src, op.dst, op.hole, covers); break;
            case Op::kVeil: VeilRows(reinterpret_cast<Uint8*>(t.pixels), t.pitch * 4, op.dst, op.rgba); break;
            case Op::kStraighten: StraightenRows(t, op.dst); break;
            case Op::kText: {
                SDL_Rect to = op.dst;
                if (!(op.flag ? SDL_BlitScaled(op.from, nullptr, op.into, &to) == 0 : BlitTextSurface(op.from, op.into, op.dst)))
                    textFailed.store(true, std::memory_order_relaxed);
                break;
            }
            case Op::kSdl: break;
            }
        }
    }
    Op& Record(Op::Kind kind) {
        recording->emplace_back();
        recording->back().kind = kind;
        return recording->back();
    }
    // A draw of SDL's own: made now, or in its place when the band is drawn.
    template <typename F>
    void Sdl(F&& draw) {
        if (recording) {
            if (ownPicture) ownPictureSpoiled = true;  // SDL draws into its own target, not the picture
            Record(Op::kSdl).value = static_cast<std::uint32_t>(sdlCalls.size());
            sdlCalls.emplace_back(std::forward<F>(draw));
            return;
        }
        draw();
        Queued();
    }

    // `src` of the sprite to `dst` (same size), inside the clip.
    void Blit(const Cached& c, const SDL_Rect& src, const SDL_Rect& dst, bool blend) {
        if (!target.pixels || c.pixels.empty()) {
            SDL_Texture* t = Texture(c);
            if (!t) return;
            SDL_Renderer* r = renderer;
            const bool own = c.blend;
            Sdl([=] {
                if (blend != own) SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_RenderCopy(r, t, &src, &dst);
                if (blend != own) SDL_SetTextureBlendMode(t, own ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            });
            return;
        }
        if (recording) {
            Op& op = Record(Op::kBlit);
            op.c = &c, op.src = src, op.dst = dst, op.flag = blend;
            return;
        }
        Flush();
        BlitRows(target, c, src, dst, blend);
    }
    static void BlitRows(const Target& target, const Cached& c, const SDL_Rect& src, const SDL_Rect& dst, bool blend) {
        SDL_Rect to;
        if (!SDL_IntersectRect(&dst, &target.clip, &to)) return;
        const int sx = src.x + to.x - dst.x, sy = src.y + to.y - dst.y;
        if (sx < 0 || sy < 0 || sx + to.w > c.w || sy + to.h > c.h) return;
        auto row = [&](const std::uint32_t* from, std::uint32_t* into, int w) {
            if (blend) BlendRow(from, into, w);
            else CopyRow(from, into, w);
        };
        for (int y = 0; y < to.h; ++y) {
            const std::uint32_t* from = c.pixels.data() + static_cast<size_t>(sy + y) * c.w + sx;
            std::uint32_t* into = target.pixels + static_cast<size_t>(to.y + y) * target.pitch + to.x;
            if (!c.uniform && !c.flatSpans.empty()) {
                // Texel by texel up to the flat span, as one colour along it, texel by texel after it.
                const auto [l, r] = c.flatSpans[static_cast<size_t>(sy + y)];
                const int a = std::clamp(l - sx, 0, to.w), b = std::clamp(r - sx, a, to.w);
                row(from, into, a);
                if (b > a) {
                    if (blend) BlendFillRow(from[a], into + a, b - a);
                    else FillRow(from[a], into + a, b - a);
                }
                row(from + b, into + b, to.w - b);
            } else if (blend && c.uniform) BlendFillRow(c.pixels[0], into, to.w);
            else if (blend) BlendRow(from, into, to.w);
            else CopyRow(from, into, to.w);
        }
    }
    // The whole sprite stretched to `dst` (an animation's scale), inside the
    // clip, by the nearest texel as SDL's scaled blit samples it, through the
    // same row copy and blend as Blit: SDL's own scaled blend goes one pixel
    // at a time and is several times slower. False where the target is not
    // drawn into here.
    bool Stretch(const Cached& c, const SDL_Rect& dst) {
        if (!target.pixels || c.pixels.empty() || c.w <= 0 || c.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
        if (recording) {
            Op& op = Record(Op::kStretch);
            op.c = &c, op.dst = dst;
            return true;
        }
        Flush();
        StretchRows(target, scratchOwn, c, dst);
        return true;
    }
    static void StretchRows(const Target& target, Scratch& s, const Cached& c, const SDL_Rect& dst) {
        SDL_Rect to;
        if (!SDL_IntersectRect(&dst, &target.clip, &to)) return;
        const std::int64_t incX = (static_cast<std::int64_t>(c.w) << 16) / dst.w;
        const std::int64_t incY = (static_cast<std::int64_t>(c.h) << 16) / dst.h;
        s.stretchColumns.resize(static_cast<size_t>(to.w));
        for (int x = 0; x < to.w; ++x)
            s.stretchColumns[static_cast<size_t>(x)] =
                std::min<int>(c.w - 1, static_cast<int>((incX / 2 + (to.x - dst.x + x) * incX) >> 16));
        s.stretchRow.resize(static_cast<size_t>(to.w));
        int rowOf = -1;  // the source row now in stretchRow
        for (int y = 0; y < to.h; ++y) {
            const int sy = std::min<int>(c.h - 1, static_cast<int>((incY / 2 + (to.y - dst.y + y) * incY) >> 16));
            std::uint32_t* into = target.pixels + static_cast<size_t>(to.y + y) * target.pitch + to.x;
            if (c.blend && c.uniform) {
                BlendFillRow(c.pixels[0], into, to.w);
                continue;
            }
            if (sy != rowOf) {
                const std::uint32_t* from = c.pixels.data() + static_cast<size_t>(sy) * c.w;
                for (int x = 0; x < to.w; ++x) s.stretchRow[static_cast<size_t>(x)] = from[s.stretchColumns[static_cast<size_t>(x)]];
                rowOf = sy;
            }
            if (c.blend) BlendRow(s.stretchRow.data(), into, to.w);
            else CopyRow(s.stretchRow.data(), into, to.w);
        }
    }
    // An opaque flat rectangle written straight into the target's pixels,
    // as SDL fills it (its colour mapped to the target's format); false where
    // the target's pixels cannot be written here.
    bool FillOpaque(const SDL_Rect& r, const Uint8 rgba[4]) {
        if (!target.pixels) return false;
        const std::uint32_t px = SDL_MapRGBA(target.surface->format, rgba[0], rgba[1], rgba[2], 255);
        if (recording) {
            Op& op = Record(Op::kFill);
            op.dst = r, op.value = px;
            return true;
        }
        Flush();
        FillRows(target, r, px);
        return true;
    }
    // A flat rectangle into a picture painted here, as SDL fills it: the
    // colour written, no blending.
    void FillOwn(const SDL_Rect& r, std::uint32_t px) {
        if (recording) {
            Op& op = Record(Op::kFill);
            op.dst = r, op.value = px;
            return;
        }
        FillRows(target, r, px);
    }
    static void StraightenRows(const Target& target, const SDL_Rect& r) {
        SDL_Rect to;
        if (!SDL_IntersectRect(&r, &target.clip, &to)) return;
        for (int y = to.y; y < to.y + to.h; ++y) StraightenRow(target.pixels + static_cast<size_t>(y) * target.pitch + to.x, static_cast<size_t>(to.w));
    }
    static void FillRows(const Target& target, const SDL_Rect& r, std::uint32_t px) {
        SDL_Rect to;
        if (!SDL_IntersectRect(&r, &target.clip, &to)) return;
        for (int y = to.y; y < to.y + to.h; ++y) {
            std::uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch + to.x;
            std::fill(row, row + to.w, px);
        }
    }
    // The rows of `r` into the picture beneath (`take`) or back onto the
    // target, there leaving out `hole` (pixels a later opaque item paints).
    void CopyBeneath(const SDL_Rect& r, bool take, const SDL_Rect& hole) {
        if (recording) {
            Op& op = Record(Op::kBeneath);
            op.dst = r, op.flag = take, op.hole = hole;
            return;
        }
        Flush();
        BeneathRows(target, r, take, hole);
    }
    void BeneathRows(const Target& to, const SDL_Rect& r, bool take, const SDL_Rect& hole) {
        SDL_Rect parts[4];
        const int n = !take && hole.w > 0 ? Subtract(r, hole, parts) : (parts[0] = r, 1);
        std::uint32_t* kept = beneath.pixels.data();  // each thread writes its own rows
        for (int i = 0; i < n; ++i) {
            const SDL_Rect& p = parts[i];
            for (int y = p.y; y < p.y + p.h; ++y) {
                std::uint32_t* screenRow = to.pixels + static_cast<size_t>(y) * to.pitch + p.x;
                std::uint32_t* pictureRow = kept + static_cast<size_t>(y) * beneath.w + p.x;
                if (take) CopyRow(screenRow, pictureRow, p.w);
                else CopyRow(pictureRow, screenRow, p.w);
            }
        }
    }

    // An opaque sprite's `src` to `dst` (same size), inside the clip, leaving
    // out `hole` and every rectangle of `under` (all in screen pixels).
    void CopyAround(const Cached& c, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& hole, const std::vector<SDL_Rect>& under) {
        if (!target.pixels || c.pixels.empty()) return;
        if (recording && &under == &covers) {
            Op& op = Record(Op::kAround);
            op.c = &c, op.src = src, op.dst = dst, op.hole = hole;
            return;
        }
        Flush();
        AroundRows(target, scratchOwn, c, src, dst, hole, under);
    }
    static void AroundRows(const Target& target, Scratch& s, const Cached& c, const SDL_Rect& src, const SDL_Rect& dst,
                           const SDL_Rect& hole, const std::vector<SDL_Rect>& under) {
        SDL_Rect to;
        if (!SDL_IntersectRect(&dst, &target.clip, &to)) return;
        const int sx = src.x + to.x - dst.x, sy = src.y + to.y - dst.y;
        if (sx < 0 || sy < 0 || sx + to.w > c.w || sy + to.h > c.h) return;
        // The covers on these rows, and the hole.
        s.bandCovers.clear();
        auto add = [&](const SDL_Rect& r) {
            SDL_Rect in;
            if (SDL_IntersectRect(&r, &to, &in)) s.bandCovers.push_back(in);
        };
        for (const SDL_Rect& r : under) add(r);
        add(hole);
        for (int y = 0; y < to.h; ++y) {
            const int row = to.y + y;
            s.spans.clear();
            for (const SDL_Rect& r : s.bandCovers)
                if (row >= r.y && row < r.y + r.h) s.spans.emplace_back(r.x, r.x + r.w);
            std::sort(s.spans.begin(), s.spans.end());
            // Indexed by screen column.
            const std::uint32_t* from = c.pixels.data() + static_cast<size_t>(sy + y) * c.w + sx - to.x;
            std::uint32_t* into = target.pixels + static_cast<size_t>(row) * target.pitch;
            int x = to.x;
            for (const auto& [l, r] : s.spans) {
                if (l > x) CopyRow(from + x, into + x, l - x);
                x = std::max(x, r);
            }
            if (x < to.x + to.w) CopyRow(from + x, into + x, to.x + to.w - x);
        }
    }

    // Format of textures copied without blending: the target's own, so that
    // SDL copies rows instead of converting every pixel (a window's surface
    // is often XRGB, not ARGB).
    Uint32 opaqueFormat = SDL_PIXELFORMAT_ARGB8888;

    static SDL_Rect ToSdl(const engine::PixelBlock& b) { return {b.x, b.y, b.w, b.h}; }
    // See engine::OpaqueBlockOf.
    static SDL_Rect OpaqueBlock(const Bitmap& b) { return ToSdl(engine::OpaqueBlockOf(b)); }
    // The same over rows of 32-bit pixels with the alpha in the top byte.
    static SDL_Rect OpaqueBlockOf(int width, int height, const std::uint32_t* pixels) {
        auto row = [&](int y) { return pixels + static_cast<size_t>(y) * width; };
        return ToSdl(engine::OpaqueBlockOf(width, height, [&](int x, int y) { return (row(y)[x] >> 24) == 255; },
                                           [&](int x0, int x1, int y) { return RowOpaque(row(y) + x0, x1 - x0); }));
    }

    // Multiplies the colour in, as SDL's colour and alpha modulation would on
    // every draw; SDL blits modulated textures through a slow generic path.
    // A table per channel: a division per byte costs more than the rest of the loop.
    struct TintTable {
        std::uint8_t of[4][256];
        explicit TintTable(const Uint8 mod[4]) {
            for (int k = 0; k < 4; ++k)
                for (int v = 0; v < 256; ++v) of[k][v] = static_cast<std::uint8_t>(v * mod[k] / 255);
        }
    };
    static void Tint(Bitmap& b, const Uint8 mod[4]) {
        const TintTable t(mod);
        for (size_t i = 0; i < b.rgba.size(); i += 4)
            for (int k = 0; k < 4; ++k) b.rgba[i + k] = t.of[k][b.rgba[i + k]];
    }
    // The same tint written straight as the texels ToArgb makes, in one pass
    // and without a copy of the picture.
    static void TintToArgb(const Bitmap& b, const Uint8 mod[4], std::vector<std::uint32_t>& out) {
        const TintTable t(mod);
        const size_t n = static_cast<size_t>(b.width) * b.height;
        out.resize(n);
        const std::uint8_t* p = b.rgba.data();
        for (size_t i = 0; i < n; ++i, p += 4)
            out[i] = std::uint32_t{t.of[3][p[3]]} << 24 | std::uint32_t{t.of[0][p[0]]} << 16 | std::uint32_t{t.of[1][p[1]]} << 8 |
                     t.of[2][p[2]];
    }

    // The sprite painted at w x h in its own orientation, then mirrored and
    // turned clockwise by quarter turns here: SDL's software renderer turns a
    // texture by resampling it on every draw, which is far too slow for a frame.
    // The node's colour is baked in (`mod`: red, green, blue, alpha).
    const Cached* Sprite(const SpriteSource& src, const std::string& name, int w, int h, int quarterTurns, bool flipY,
                         const Uint8 mod[4]) {
        std::string base = name;
        base += '#';
        base += std::to_string(w);
        base += 'x';
        base += std::to_string(h);
        base += 'r';
        base += std::to_string(quarterTurns);
        base += flipY ? 'f' : 'n';
        const bool tinted = (mod[0] & mod[1] & mod[2] & mod[3]) != 255;
        std::string key = base;
        if (tinted) {
            char tint[12];
            std::snprintf(tint, sizeof tint, "~%02x%02x%02x%02x", mod[0], mod[1], mod[2], mod[3]);
            key += tint;
        }
        auto it = sprites.find(key);
        if (it == sprites.end() && direct && !tinted && quarterTurns == 0 && !flipY) {
            // Texels painted ahead on another thread are taken as they are:
            // a large panel's are not even allocated and written here.
            const bool opaque = src.IsOpaque(name) && src.Fit(name) == SpriteFit::FillScreen;
            Cached c;
            const bool xrgb = opaque && opaqueFormat == SDL_PIXELFORMAT_RGB888;
            engine::PixelBlock block;
            if ((!opaque || opaqueFormat == SDL_PIXELFORMAT_ARGB8888 || xrgb) && src.TakeTexels(name, w, h, c.pixels, block) &&
                c.pixels.size() == static_cast<size_t>(w) * h) {
                c.w = w;
                c.h = h;
                c.format = opaque ? opaqueFormat : Uint32{SDL_PIXELFORMAT_ARGB8888};
                c.blend = !opaque;
                c.opaque = ToSdl(block);  // found where it was painted
                // As SDL converts into the window's format: its unused top byte cleared.
                if (xrgb)
                    for (std::uint32_t& v : c.pixels) v &= 0x00FFFFFFu;
                if (c.pixels.capacity() > c.pixels.size()) slack.push_back(key);
                ++spritesMade;
                it = sprites.emplace(key, std::move(c)).first;
            }
        }
        if (it == sprites.end() && direct && tinted && quarterTurns == 0 && !flipY &&
            !(src.IsOpaque(name) && src.Fit(name) == SpriteFit::FillScreen)) {
            // Painted ahead, tinted as it is unpacked: no bitmap of it made
            // and multiplied here (a row's background costs a millisecond so).
            Cached c;
            engine::PixelBlock block;
            if (src.TintedTexels(name, w, h, mod, c.pixels, block) && c.pixels.size() == static_cast<size_t>(w) * h) {
                c.w = w;
                c.h = h;
                c.opaque = ToSdl(block);
                FindFlatSpans(c);
                ++spritesMade;
                it = sprites.emplace(key, std::move(c)).first;
            }
        }
        if (it == sprites.end()) {
            auto paint = [&](Bitmap& out) {
                // Turned or mirrored: from the upright picture where one is
                // kept (a pair of arrows, one the other turned).
                auto upright = quarterTurns != 0 || flipY ? painted.find(name + '#' + std::to_string(w) + 'x' + std::to_string(h) + "r0n")
                                                          : painted.end();
                if (upright != painted.end()) out = upright->second.bitmap;
                else if (!src.Render(name, w, h, out)) return false;
                if (flipY)
                    for (int y = 0; y < out.height / 2; ++y)
                        std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4,
                                         out.rgba.begin() + static_cast<std::ptrdiff_t>(y + 1) * w * 4,
                                         out.rgba.begin() + static_cast<std::ptrdiff_t>(out.height - 1 - y) * w * 4);
                for (int q = 0; q < quarterTurns; ++q) TurnClockwise(out);
                return true;
            };
            if (tinted) {
                auto p = painted.find(base);
                if (p == painted.end()) {
                    Painted fresh;
                    if (!paint(fresh.bitmap)) return nullptr;
                    p = painted.emplace(base, std::move(fresh)).first;
                }
                p->second.used = frame;
                if (direct && !(src.IsOpaque(name) && src.Fit(name) == SpriteFit::FillScreen)) {
                    Cached c;
                    c.used = frame;
                    c.w = p->second.bitmap.width;
                    c.h = p->second.bitmap.height;
                    TintToArgb(p->second.bitmap, mod, c.pixels);
                    c.opaque = OpaqueBlockOf(c.w, c.h, c.pixels.data());
                    FindFlatSpans(c);
                    ++spritesMade;
                    it = sprites.emplace(std::move(key), std::move(c)).first;
                    return &it->second;
                }
                scratch = p->second.bitmap;
                Tint(scratch, mod);
            } else if (!paint(scratch)) {
                return nullptr;
            }
            const bool opaque = src.IsOpaque(name) && src.Fit(name) == SpriteFit::FillScreen;
            Cached c;
            c.used = frame;
            c.opaque = OpaqueBlock(scratch);
            if (!Store(c, scratch, opaque ? opaqueFormat : Uint32{SDL_PIXELFORMAT_ARGB8888}, !opaque)) return nullptr;
            FindFlatSpans(c);
            ++spritesMade;
            it = sprites.emplace(std::move(key), std::move(c)).first;
        }
        it->second.used = frame;
        return &it->second;
    }

    static void FindFlatSpans(Cached& c) {
        c.flatSpans.clear();
        if (c.pixels.empty() || c.uniform || c.w < 64) return;
        c.flatSpans.resize(static_cast<size_t>(c.h));
        long long flat = 0;
        const int mid = c.w / 2;
        for (int y = 0; y < c.h; ++y) {
            const std::uint32_t* row = c.pixels.data() + static_cast<size_t>(y) * c.w;
            int l = mid, r = mid + 1;
            while (l > 0 && row[l - 1] == row[mid]) --l;
            while (r < c.w && row[r] == row[mid]) ++r;
            if (r - l < 32) l = r = mid;
            c.flatSpans[static_cast<size_t>(y)] = {l, r};
            flat += r - l;
        }
        // Worth it where a good part of the sprite is flat.
        if (flat * 4 < 1LL * c.w * c.h) c.flatSpans.clear();
    }

    // A flat rectangle of one colour as a texture: SDL blends a texture
    // several times faster than it blends a filled rectangle.
    const Cached* Flat(int w, int h, const Uint8 rgba[4]) {
        char key[64];
        std::snprintf(key, sizeof key, "\x01flat#%dx%d~%02x%02x%02x%02x", w, h, rgba[0], rgba[1], rgba[2], rgba[3]);
        auto it = sprites.find(key);
        if (it == sprites.end()) {
            scratch.Resize(w, h);
            for (size_t i = 0; i < scratch.rgba.size(); i += 4) std::memcpy(&scratch.rgba[i], rgba, 4);
            Cached c;
            c.used = frame;
            if (!Store(c, scratch, SDL_PIXELFORMAT_ARGB8888, true)) return nullptr;
            c.uniform = !c.pixels.empty();
            it = sprites.emplace(key, std::move(c)).first;
        }
        it->second.used = frame;
        return &it->second;
    }

    // The picture painted here into `pictureScratch`, as SDL paints it into a
    // target texture (blended into clear pixels, so left premultiplied) but
    // with no texture to make and read back, each sprite copied from its
    // texels. False where an item needs SDL's own drawing (the picture is
    // then painted by SDL): SDL's render target meanwhile is a one-pixel
    // texture, so what it drew lands nowhere.
    // A large one is painted in bands of rows by several threads, as a large
    // full repaint is (see Op): each band cleared, painted and brought back
    // to straight alpha while its rows are in the processor's cache.
    template <typename Draw>
    bool PaintOwnPicture(const SDL_Rect& box, Draw&& draw) {
        Storage(pictureScratch, static_cast<size_t>(box.w) * box.h);
        const bool inBands = bandThreads > 1 && 1LL * box.w * box.h >= kPictureBandPixels;
        if (!inBands) std::memset(pictureScratch.data(), 0, pictureScratch.size() * sizeof(std::uint32_t));
        SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pictureScratch.data(), box.w, box.h, 32, box.w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* sink = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
        bool ok = into && sink && SDL_SetRenderTarget(renderer, sink) == 0;
        if (ok) {
            target = {into, pictureScratch.data(), box.w, SDL_Rect{0, 0, box.w, box.h}};
            ownPicture = into;
            ownPictureSpoiled = false;
            if (inBands) {
                // Several bands for each thread, each of a cache's size at most.
                const int band = std::max(16, std::min(kBandBytes / (4 * box.w), (box.h + 7) / 8));
                std::vector<SDL_Rect> parts;
                sdlCalls.clear();
                textFailed = false;
                for (int y = 0; y < box.h; y += band) {
                    const SDL_Rect part{0, y, box.w, std::min(band, box.h - y)};
                    parts.push_back(part);
                    if (bandOps.size() < parts.size()) bandOps.resize(parts.size());
                    recording = &bandOps[parts.size() - 1];
                    recording->clear();
                    bandSurface = SDL_CreateRGBSurfaceWithFormatFrom(pictureScratch.data() + static_cast<size_t>(y) * box.w, box.w,
                                                                     part.h, 32, box.w * 4, SDL_PIXELFORMAT_ARGB8888);
                    bandSurfaceY = y;
                    if (bandSurface) bandSurfaces.push_back(bandSurface);
                    FillOwn(part, 0);
                    draw(&part);
                    Record(Op::kStraighten).dst = part;
                }
                recording = nullptr;
                bandSurface = nullptr;
                pictureThreads = std::max(pictureThreads, DrawBands(parts));
                if (textFailed) ownPictureSpoiled = true;
                // The texts' surfaces first: each holds a reference to its band's.
                for (auto s = bandSurfaces.rbegin(); s != bandSurfaces.rend(); ++s) SDL_FreeSurface(*s);
                bandSurfaces.clear();
            } else {
                draw(nullptr);
                StraightenRow(pictureScratch.data(), pictureScratch.size());
            }
            ok = !ownPictureSpoiled;
            ownPicture = nullptr;
            target = {};
            SDL_SetRenderTarget(renderer, nullptr);
        }
        if (sink) SDL_DestroyTexture(sink);
        if (into) SDL_FreeSurface(into);
        sdlQueued = false;
        return ok;
    }

    // Paints a subtree's items (by `draw`, placed from the top-left corner of
    // `box`) into a new picture of it; false when the target cannot be read.
    // SDL blends into the transparent picture as into a screen, which leaves
    // it premultiplied: it is brought back to straight alpha, as every
    // texture here is drawn.
    template <typename Draw>
    bool PaintPicture(Moving& st, const SDL_Rect& box, std::uint64_t content, float originX, float originY, Draw&& draw) {
        // The picture is painted by SDL into its texture, or on a software
        // target by this code into its pixels: nothing is written into the
        // screen's pixels meanwhile.
        const Target screen = target;
        target = {};
        // The picture it had goes first: its storage may take the new one.
        if (st.picture.texture) SDL_DestroyTexture(st.picture.texture);
        KeepStorage(st.picture.pixels);
        st.picture = Cached{};
        st.pictureContent = 0;
        ++picturesPainted;
        struct Back {
            Target& to;
            Target from;
            ~Back() { to = from; }
        } back{target, screen};
        bool ok = direct && PaintOwnPicture(box, draw);
        if (!ok) {
            SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
            if (!picture) return false;
            ok = SDL_SetRenderTarget(renderer, picture) == 0;
            if (ok) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
                SDL_RenderClear(renderer);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                draw(nullptr);
                Storage(pictureScratch, static_cast<size_t>(box.w) * box.h);
                ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pictureScratch.data(), box.w * 4) == 0;
                if (ok) StraightenRow(pictureScratch.data(), pictureScratch.size());
            }
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_DestroyTexture(picture);
            if (!ok) {
                KeepStorage(pictureScratch);
                return false;
            }
        }
        // Where sprites are blended here, so is the picture: it keeps its
        // texels, and a texture is made of them only if SDL ever draws it.
        // Elsewhere pictures are painted seldom and their pixels are not kept
        // about.
        SDL_Texture* t = nullptr;
        if (!direct) {
            t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
            if (!t) {
                KeepStorage(pictureScratch);
                return false;
            }
            SDL_UpdateTexture(t, nullptr, pictureScratch.data(), box.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        const int w = box.w;
        const SDL_Rect opaque = OpaqueBlockOf(w, box.h, pictureScratch.data());
        st.picture.texture = t;
        st.picture.w = box.w;
        st.picture.h = box.h;
        st.picture.used = frame;
        st.picture.opaque = opaque;
        st.pictureContent = content;
        st.relX = box.x - originX;
        st.relY = box.y - originY;
        if (direct) st.picture.pixels.swap(pictureScratch);
        KeepStorage(pictureScratch);
        return true;
    }

    // The picture drawn into, where its pixels can be written directly (the
    // offscreen surface, a software-rendered window's surface), in one of the
    // 32-bit formats with blue in the lowest byte; else null.
    SDL_Surface* DirectTarget() {
        SDL_Surface* t = surface ? surface : (window && keepsPicture ? SDL_GetWindowSurface(window) : nullptr);
        if (!t || !t->pixels || SDL_MUSTLOCK(t)) return nullptr;
        const Uint32 f = t->format->format;
        return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? t : nullptr;
    }

    // A translucent flat rectangle (a dimming veil over the whole screen)
    // blended straight into the picture, two channels a step: SDL's blend of
    // a filled rectangle or of a texture costs several times as much per
    // pixel. False where the target's pixels cannot be reached.
    bool BlendFlat(SDL_Rect r, const SDL_Rect* clip, const Uint8 rgba[4], const SDL_Rect& hole) {
        SDL_Surface* t = DirectTarget();
        if (!t) return false;
        const SDL_Rect area{0, 0, t->w, t->h};
        if ((clip && !SDL_IntersectRect(&r, clip, &r)) || !SDL_IntersectRect(&r, &area, &r)) return true;
        if (hole.w > 0 && hole.h > 0) {
            SDL_Rect parts[4];
            const int n = Subtract(r, hole, parts);
            for (int i = 0; i < n; ++i) BlendFlat(parts[i], nullptr, rgba, SDL_Rect{0, 0, 0, 0});
            return true;
        }
        if (recording) {
            Op& op = Record(Op::kVeil);
            op.dst = r;
            std::memcpy(op.rgba, rgba, 4);
            return true;
        }
        SDL_RenderFlush(renderer);  // what was drawn before lies beneath
        sdlQueued = false;
        VeilRows(static_cast<Uint8*>(t->pixels), t->pitch, r, rgba);
        return true;
    }
    static void VeilRows(Uint8* pixels, int pitch, const SDL_Rect& r, const Uint8 rgba[4]) {
        const Uint32 a = rgba[3], k = 255 - a;
        // Source lanes, premultiplied: red and blue, alpha and green.
        const Uint32 rb = (rgba[0] * a) << 16 | (rgba[2] * a), ag = (255 * a) << 16 | (rgba[1] * a);
        // x / 255 in each 16-bit lane, rounded; a lane never exceeds 255 * 255.
        auto lanes = [](Uint32 x) { return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; };
#ifdef __SSE2__
        // Four pixels a step, a channel in each 16-bit lane, as above.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keep = _mm_set1_epi16(static_cast<short>(k));
        const auto s16 = [](Uint32 v) { return static_cast<short>(v); };
        const __m128i src = _mm_set_epi16(s16(255 * a), s16(rgba[0] * a), s16(rgba[1] * a), s16(rgba[2] * a), s16(255 * a),
                                          s16(rgba[0] * a), s16(rgba[1] * a), s16(rgba[2] * a));
        auto half = [&](__m128i v) {
            v = _mm_add_epi16(_mm_mullo_epi16(v, keep), src);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        };
#endif
        for (int y = r.y; y < r.y + r.h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(pixels + static_cast<size_t>(y) * pitch) + r.x;
            int x = 0;
#ifdef SPIDER_AVX2
            if (r.w >= 8 && HasAvx2()) x = VeilRowAvx2(row, r.w, rgba);
#endif
#ifdef __SSE2__
            for (; x + 4 <= r.w; x += 4) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                                 _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero))));
            }
#endif
            for (; x < r.w; ++x) {
                const Uint32 d = row[x];
                row[x] = lanes((d & 0x00FF00FFu) * k + rb) | lanes(((d >> 8) & 0x00FF00FFu) * k + ag) << 8;
            }
        }
    }

    // `a` without `hole`: up to four rectangles.
    static int Subtract(const SDL_Rect& a, const SDL_Rect& hole, SDL_Rect out[4]) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&a, &hole, &in)) {
            out[0] = a;
            return 1;
        }
        int n = 0;
        if (in.y > a.y) out[n++] = {a.x, a.y, a.w, in.y - a.y};
        if (in.y + in.h < a.y + a.h) out[n++] = {a.x, in.y + in.h, a.w, a.y + a.h - in.y - in.h};
        if (in.x > a.x) out[n++] = {a.x, in.y, in.x - a.x, in.h};
        if (in.x + in.w < a.x + a.w) out[n++] = {in.x + in.w, in.y, a.x + a.w - in.x - in.w, in.h};
        return n;
    }

    // Copies `src` of the texture to `dst` (same size), leaving out `hole`
    // (screen pixels that a later opaque item paints over anyway) and copying
    // the texture's opaque block without blending. Blending is per texel, so
    // the pieces give the same pixels as one copy.
    void Copy(const Cached& c, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& hole) {
        const int dx = dst.x - src.x, dy = dst.y - src.y;
        SDL_Rect srcHole{hole.x - dx, hole.y - dy, hole.w, hole.h};
        SDL_Rect outside[4];
        int n = hole.w > 0 ? Subtract(src, srcHole, outside) : (outside[0] = src, 1);
        const bool split = c.blend && c.opaque.w > 0;
        for (int i = 0; i < n; ++i) {
            SDL_Rect pieces[4];
            int m = split ? Subtract(outside[i], c.opaque, pieces) : (pieces[0] = outside[i], 1);
            for (int k = 0; k < m; ++k) {
                SDL_Rect to{pieces[k].x + dx, pieces[k].y + dy, pieces[k].w, pieces[k].h};
                Blit(c, pieces[k], to, c.blend);
            }
            SDL_Rect solid;
            if (split && SDL_IntersectRect(&outside[i], &c.opaque, &solid)) {
                SDL_Rect to{solid.x + dx, solid.y + dy, solid.w, solid.h};
                Blit(c, solid, to, false);
            }
        }
    }

    // The face at that size, until the next call.
    TTF_Font* Font(const FontChoice& face, int px) {
        auto [it, fresh] = fonts.try_emplace(FaceKey(face));
        OpenFont& f = it->second;
        if (fresh && !face.file.empty()) {
            f.font = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
            f.px = px;
            if (!f.font) Log::Warning("[SdlRenderer] no font ", face.file, ": ", TTF_GetError());
        }
        if (f.font && f.px != px) {
            // As a face opened at that size: the same size set, its metrics measured anew, no glyph kept.
            if (TTF_SetFontSize(f.font, px) != 0) return nullptr;
            f.px = px;
        }
        return f.font;
    }
    // The key of a face in `fonts`, written into one buffer kept for it.
    std::string fontKey;
    const std::string& FaceKey(const FontChoice& face) {
        fontKey.assign(face.file).push_back('#');
        AppendNumber(fontKey, face.index);
        return fontKey;
    }

    // The text cache's key, written into one buffer kept for it: asked for
    // every text of every frame drawn.
    std::string textKey;
    static void AppendNumber(std::string& to, int v) {
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
        to.append(digits, ec == std::errc() ? end : digits);
    }
    const std::string& TextKey(const std::string& text, int px, int boxW, int boxH, const FontChoice& face, TextAlign align) {
        textKey.clear();
        textKey.append(text).push_back('\x1f');
        AppendNumber(textKey, px);
        textKey.push_back('\x1f');
        AppendNumber(textKey, boxW);
        textKey.push_back('x');
        AppendNumber(textKey, boxH);
        textKey.append(1, '\x1f').append(face.file).push_back('\x1f');
        AppendNumber(textKey, face.index);
        textKey.push_back('\x1f');
        AppendNumber(textKey, static_cast<int>(align));
        return textKey;
    }

    // A text drawn into its box: at its own size when it fits on one line;
    // otherwise wrapped onto more lines where the box is tall enough for them,
    // else, and when even the wrapped lines do not fit, at smaller sizes until
    // it fits. `ahead`: made for a screen not shown yet, and kept until drawn.
    // `near`: the box is a moving text's size at rest worked back from its
    // animated one, which may come out a pixel off either way: a picture
    // made for a box a pixel off serves (stretched as it is anyway).
    const Cached* TextTexture(const std::string& text, bool bold, TextAlign align, int px, int boxW, int boxH, bool ahead = false,
                              bool near = false) {
        const FontChoice face = fontPicker(text, bold);
        auto it = texts.find(TextKey(text, px, boxW, boxH, face, align));
        for (int k = 0; near && it == texts.end() && k < 8; ++k) {
            static constexpr int kOff[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
            const int w = boxW + kOff[k][0], h = boxH + kOff[k][1];
            if (w >= 0 && h >= 0) it = texts.find(TextKey(text, px, w, h, face, align));
        }
        if (it == texts.end()) {
            const std::string& key = TextKey(text, px, boxW, boxH, face, align);
            if (!ahead) ++textsMade;
            SDL_Surface* s = FitText(text, align, face, px, boxW, boxH);
            if (!s) return nullptr;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (!argb) return nullptr;
            Cached c;
            c.w = argb->w;
            c.h = argb->h;
            c.used = frame;
            c.ahead = ahead;
            // Kept for the pictures painted here (see BlitText); the texture
            // is then made from them when first drawn through SDL (a text
            // made ahead, or only ever painted into pictures, holds no second copy).
            if (direct && argb->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(argb)) {
                c.pixels.resize(static_cast<size_t>(c.w) * c.h);
                for (int y = 0; y < c.h; ++y)
                    std::memcpy(c.pixels.data() + static_cast<size_t>(y) * c.w, static_cast<const Uint8*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                                static_cast<size_t>(c.w) * 4);
            } else {
                c.texture = SDL_CreateTextureFromSurface(renderer, argb);
                if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            }
            SDL_FreeSurface(argb);
            if (!c.texture && c.pixels.empty()) return nullptr;
            // Made ahead, a text in white ink keeps only its alpha until drawn: a
            // quarter of the memory while the screens wait to be opened.
            if (ahead && !c.pixels.empty() &&
                std::all_of(c.pixels.begin(), c.pixels.end(), [](std::uint32_t v) { return (v & 0xFFFFFFu) == 0xFFFFFFu; })) {
                c.alpha.resize(c.pixels.size());
                for (size_t k = 0; k < c.pixels.size(); ++k) c.alpha[k] = static_cast<std::uint8_t>(c.pixels[k] >> 24);
                c.pixels = {};
            }
            it = texts.emplace(key, std::move(c)).first;
        } else if (ahead) {
            return nullptr;  // made already
        }
        if (!ahead) {
            Cached& c = it->second;
            if (!c.alpha.empty()) {
                c.pixels.resize(c.alpha.size());
                for (size_t k = 0; k < c.alpha.size(); ++k) c.pixels[k] = std::uint32_t{c.alpha[k]} << 24 | 0xFFFFFFu;
                c.alpha = {};
            }
            it->second.used = frame;
            it->second.ahead = false;
        }
        return &it->second;
    }

    SDL_Surface* FitText(const std::string& text, TextAlign align, const FontChoice& face, int px, int boxW, int boxH) {
        SDL_Color ink{255, 255, 255, 255};
        const bool breaks = text.find('\n') != std::string::npos;
        const int wrapAlign = align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                              : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER;
        // The font library breaks Chinese and Japanese between any two
        // characters; their lines are broken first by their own rules.
        const bool cjk = ContainsCjk(text);
        auto wrapped = [&](TTF_Font* f, int width) {
            TTF_SetFontWrappedAlign(f, wrapAlign);
            std::string lines;
            if (cjk && width > 0)
                lines = engine::BreakLines(text, width, [f](std::string_view piece) {
                    std::string s(piece);
                    int w = 0, h = 0;
                    return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
                });
            // Already broken lines are drawn as they are (a width of 0 breaks
            // only at '\n'): the font library's own measure may differ by a pixel.
            if (cjk && width > 0) return TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), ink, 0);
            return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, static_cast<Uint32>(std::max(0, width)));
        };
        constexpr int MIN_PX = 9;
        SDL_Surface* last = nullptr;
        for (int p = px;; p = std::max(MIN_PX, static_cast<int>(p * 0.9f))) {
            TTF_Font* f = Font(face, p);
            if (!f) return last;
            if (last) SDL_FreeSurface(last);
            last = nullptr;
            int w = 0, h = 0;
            // One line: as wide as the box at most, and about as tall (a
            // script's line height may stand a little over the box).
            if (!breaks && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && (boxW <= 0 || w <= boxW) &&
                (boxH <= 0 || h <= boxH * 1.15f + 2))
                return TTF_RenderUTF8_Blended(f, text.c_str(), ink);
            // More than one line only where the box has room for them.
            if (breaks || (boxH > 0 && boxH >= 2 * TTF_FontLineSkip(f) * 0.9f)) {
                last = wrapped(f, boxW);
                if (last && (boxW <= 0 || last->w <= boxW) && (boxH <= 0 || last->h <= boxH * 1.15f + 2)) return last;
            }
            if (p == MIN_PX) break;
        }
        if (last) return last;
        TTF_Font* f = Font(face, MIN_PX);
        return f ? TTF_RenderUTF8_Blended(f, text.c_str(), ink) : nullptr;
    }
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) { AcquireLibs(); }
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (!r->ResizeOffscreen(width, height)) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, std::string* error, bool softwareGlKnown,
                                                          bool* foundSoftwareGl) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->impl_->window = window;
    // The software renderer's frames go to the window system as they are: by
    // default SDL would pass them through an OpenGL texture, loading the whole
    // GL stack (some 60 MB resident with Mesa) and doubling the copying. The
    // environment (SDL_FRAMEBUFFER_ACCELERATION) still decides when set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Impl& m = *r->impl_;
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    const bool choose = !(asked && *asked);
    if (foundSoftwareGl) *foundSoftwareGl = false;
    if (!choose || !softwareGlKnown) m.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (m.renderer && choose && IsSoftwareRasteriser(m.renderer)) {
        Log::Info("[SdlRenderer] OpenGL is a software rasteriser here; drawing with SDL's software renderer");
        SDL_DestroyRenderer(m.renderer);
        m.renderer = nullptr;
        if (foundSoftwareGl) *foundSoftwareGl = true;
    }
    if (!m.renderer) m.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.Setup(error)) return nullptr;
    SDL_RendererInfo info;
    // The software renderer draws into the window's own surface, which keeps
    // its picture; a GPU's back buffer is undefined after each present.
    m.keepsPicture = SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    return r;
}

OpenGlKind SdlRenderer::AskOpenGl() {
    // As CreateForWindow would ask on the game's window, but on a window
    // never shown.
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) return OpenGlKind::None;
    OpenGlKind kind = OpenGlKind::None;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        SDL_RendererInfo info;
        // Only a driver that draws on a card: SDL's own fallback is no answer.
        if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
            kind = IsSoftwareRasteriser(renderer) ? OpenGlKind::Software : OpenGlKind::Hardware;
        SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(window);
    return kind;
}

bool SdlRenderer::KeepsPicture() const { return impl_->keepsPicture; }

void SdlRenderer::SetSprites(const SpriteSource* sprites) {
    sprites_ = sprites;
    impl_->source = sprites;
    impl_->fillsScreen.clear();
}

bool SdlRenderer::ResizeOffscreen(int width, int height) {
    Impl& m = *impl_;
    if (m.window) return false;
    if (m.surface && m.surface->w == width && m.surface->h == height) return true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Textures belong to their renderer: a new surface means a new renderer.
    m.Clear();
    for (auto& [k, f] : m.fonts)
        if (f.font) TTF_CloseFont(f.font);
    m.fonts.clear();
    if (m.white) SDL_DestroyTexture(m.white);
    m.white = nullptr;
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.surface) SDL_FreeSurface(m.surface);
    m.surface = s;
    m.renderer = SDL_CreateSoftwareRenderer(s);
    m.keepsPicture = true;
    Invalidate();
    return m.Setup(nullptr);
}

void SdlRenderer::SetFontPicker(FontPicker picker) {
    impl_->fontPicker = picker ? std::move(picker) : FontPicker(DefaultFont);
    for (auto& [k, c] : impl_->texts)
        if (c.texture) SDL_DestroyTexture(c.texture);
    impl_->texts.clear();
    impl_->beneath = {};
    Invalidate();
}

int SdlRenderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}
int SdlRenderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void SdlRenderer::ClearCaches() {
    impl_->Clear();
    Invalidate();
}

bool SdlRenderer::MakeTextAhead(const std::string& text, bool bold, TextAlign align, float fontPx, float width, float height,
                                int canvasWidth, int canvasHeight) {
    Impl& m = *impl_;
    if (text.empty()) return false;
    // As Draw scales and places a text at rest (see placeText).
    const float sx = canvasWidth > 0 ? static_cast<float>(OutputWidth()) / canvasWidth : 1;
    const float sy = canvasHeight > 0 ? static_cast<float>(OutputHeight()) / canvasHeight : 1;
    const float px = fontPx * sy, w = width * sx, h = height * sy;
    return m.TextTexture(text, bold, align, std::max(4, static_cast<int>(std::lround(px))), std::max(0, static_cast<int>(w)),
                         std::max(0, static_cast<int>(h)), true) != nullptr;
}

void SdlRenderer::ReleaseTextsAhead() {
    for (auto& [k, c] : impl_->texts) c.ahead = false;
}

void SdlRenderer::CloseFontOf(const std::string& text, bool bold) {
    Impl& m = *impl_;
    const FontChoice face = m.fontPicker(text, bold);
    const FontChoice latin = m.fontPicker("A", bold);
    if (face.file == latin.file && face.index == latin.index) return;
    auto it = m.fonts.find(m.FaceKey(face));
    if (it == m.fonts.end()) return;
    if (it->second.font) TTF_CloseFont(it->second.font);
    m.fonts.erase(it);
}

bool SdlRenderer::FontOfIsOpen(const std::string& text, bool bold) const {
    Impl& m = *impl_;
    auto it = m.fonts.find(m.FaceKey(m.fontPicker(text, bold)));
    return it != m.fonts.end() && it->second.font;
}

void SdlRenderer::SetBandThreads(int threads) { impl_->bandThreads = std::clamp(threads, 1, 8); }

void SdlRenderer::SetOwnBlitting(bool on) {
    Impl& m = *impl_;
    m.directAllowed = on;
    SDL_RendererInfo info;
    m.direct = on && m.renderer && SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    ClearCaches();
}

bool SdlRenderer::Draw(const Canvas& canvas, bool force) {
    Impl& m = *impl_;
    BuildDrawList(canvas, m.items);
    int outW = OutputWidth(), outH = OutputHeight();
    m.hashes.resize(m.items.size());
    std::uint64_t digest = 1469598103934665603ull;
    for (size_t i = 0; i < m.items.size(); ++i) {
        m.hashes[i] = DigestDrawItem(m.items[i]);
        digest = (digest ^ m.hashes[i]) * 1099511628211ull;
    }
    digest ^= (static_cast<std::uint64_t>(outW) << 40) ^ (static_cast<std::uint64_t>(outH) << 20);
    if (!force && digest == lastDigest_ && lastDigest_ != 0) {
        if (!m.slack.empty()) m.ReleaseSlack();  // nothing drawn: a free moment
        return false;
    }
    lastDigest_ = digest == 0 ? 1 : digest;
    ++m.frame;
    const long long madeBefore = m.spritesMade + m.picturesPainted;

    // A card's sprite squeezed by its turning: painted once at its natural
    // width for the height, the picture squeezed (every width of the
    // animation painted anew costs more than the rest of the frame at 4K).
    auto NaturalWidth = [&](const std::string& sprite, int h) {
        int dw = 0, dh = 0;
        if (!sprites_ || !sprites_->SqueezedOnlyInMotion(sprite, dw, dh)) return 0;
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * dw / dh)));
    };
    auto Squeezed = [&](const std::string& sprite, int w, int h) {
        const int natural = sprite.empty() ? 0 : NaturalWidth(sprite, h);
        return natural > 0 && w < natural - std::max(2, natural / 33);
    };
    stats_ = {};
    m.pictureThreads = 1;
    placements_.clear();
    const long long textsMadeBefore = m.textsMade;
    stats_.items = static_cast<int>(m.items.size());
    const size_t n = m.items.size();
    m.skip.assign(n, 0);
    // The drawn rectangle's corners; a mapping from canvas pixels to output pixels
    // covers a window whose renderer reports another size than the canvas.
    const float sx = canvas.ScreenWidth() > 0 ? static_cast<float>(outW) / canvas.ScreenWidth() : 1;
    const float sy = canvas.ScreenHeight() > 0 ? static_cast<float>(outH) / canvas.ScreenHeight() : 1;
    for (DrawItem& it : m.items) {
        it.cx *= sx;
        it.cy *= sy;
        it.w *= sx;
        it.h *= sy;
        it.fontPx *= sy;
    }
    // Whatever lies under a later opaque sprite is not drawn: the face under
    // a card's back entirely, and the part of a fanned card that the next card
    // covers (kept under the cover's rounded corners). Only near neighbours are
    // compared, which is where such covers are: in a card's subtree and the
    // next card of its pile.
    m.visibleBottom.assign(n, 1e9f);
    m.holes.assign(n, SDL_Rect{0, 0, 0, 0});
    auto toByte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    auto modOf = [&](const DrawItem& it, Uint8 mod[4]) {
        mod[0] = toByte(it.color.r), mod[1] = toByte(it.color.g), mod[2] = toByte(it.color.b), mod[3] = toByte(it.color.a);
    };
    // Asked of the sprite source once per name (a look-up there costs more).
    auto fillsScreen = [&](size_t j) {
        const std::string& s = m.items[j].sprite;
        if (s.empty()) return false;
        auto [at, fresh] = m.fillsScreen.try_emplace(s, false);
        if (fresh) at->second = sprites_->Has(s) && sprites_->Fit(s) == SpriteFit::FillScreen;
        return at->second;
    };
    if (sprites_)
        for (size_t i = 0; i < n; ++i) {
            const DrawItem& top = m.items[i];
            if (top.kind != DrawItem::Kind::Image || top.angle != 0 || top.color.a < 1 || top.sprite.empty() ||
                !sprites_->IsOpaque(top.sprite) || sprites_->Fit(top.sprite) != SpriteFit::Stretch)
                continue;
            float l = top.cx - top.w * 0.5f - 0.5f, r = top.cx + top.w * 0.5f + 0.5f;
            float t = top.cy - top.h * 0.5f - 0.5f, b = top.cy + top.h * 0.5f + 0.5f;
            float corner = 0.12f * std::min(top.w, top.h) + 1;
            SDL_Rect solid{0, 0, -1, 0};  // the cover's opaque texels on screen, found when first needed
            for (size_t j = i; j-- > 0 && i - j <= 12;) {
                const DrawItem& u = m.items[j];
                if (u.angle != 0 || u.kind != DrawItem::Kind::Image) continue;
                float ul = u.cx - u.w * 0.5f, ur = u.cx + u.w * 0.5f, ut = u.cy - u.h * 0.5f, ub = u.cy + u.h * 0.5f;
                // A background filling the screen sticks out whatever its own rectangle.
                if (ul < l || ur > r || ub > b || fillsScreen(j)) {
                    // Sticking out of the cover (a card's shadow): only the
                    // part outside the cover's opaque block is drawn.
                    if (solid.w < 0) {
                        solid = {0, 0, 0, 0};
                        int tw = static_cast<int>(std::lround(top.w)), th = static_cast<int>(std::lround(top.h));
                        Uint8 mod[4];
                        modOf(top, mod);
                        if (tw > 0 && th > 0 && sprites_->Has(top.sprite) && !Squeezed(top.sprite, tw, th))
                            if (const Impl::Cached* c = m.Sprite(*sprites_, top.sprite, tw, th, 0, top.flipY, mod); c && c->opaque.w > 0)
                                solid = {static_cast<int>(std::lround(top.cx - tw * 0.5f)) + c->opaque.x,
                                         static_cast<int>(std::lround(top.cy - th * 0.5f)) + c->opaque.y, c->opaque.w, c->opaque.h};
                    }
                    if (solid.w > 0 && solid.w * solid.h > m.holes[j].w * m.holes[j].h) m.holes[j] = solid;
                    continue;
                }
                if (ut >= t) m.skip[j] = 1;
                else if (t + corner < ub) m.visibleBottom[j] = std::min(m.visibleBottom[j], t + corner);
            }
        }

    // A large opaque block drawn later (a dialog's panel) hides what lies
    // under it however far back in the list: the table, the veil, the bars.
    // Not while an animation scales it: it is then its picture at rest, stretched.
    if (sprites_)
        for (size_t i = 1; i < n; ++i) {
            const DrawItem& top = m.items[i];
            if (top.kind != DrawItem::Kind::Image || top.angle != 0 || top.color.a < 1 || top.sprite.empty() ||
                top.motionX != 1 || top.motionY != 1 ||
                top.w * top.h * 8 < static_cast<float>(outW) * outH || !sprites_->Has(top.sprite) ||
                sprites_->Fit(top.sprite) == SpriteFit::FillScreen)
                continue;
            const int tw = static_cast<int>(std::lround(top.w)), th = static_cast<int>(std::lround(top.h));
            if (tw <= 0 || th <= 0 || Squeezed(top.sprite, tw, th)) continue;
            Uint8 mod[4];
            modOf(top, mod);
            const Impl::Cached* c = m.Sprite(*sprites_, top.sprite, tw, th, 0, top.flipY, mod);
            if (!c || 1LL * c->opaque.w * c->opaque.h * 8 < 1LL * outW * outH) continue;
            const SDL_Rect solid{static_cast<int>(std::lround(top.cx - tw * 0.5f)) + c->opaque.x,
                                 static_cast<int>(std::lround(top.cy - th * 0.5f)) + c->opaque.y, c->opaque.w, c->opaque.h};
            for (size_t j = 0; j < i; ++j)
                if (1LL * solid.w * solid.h > 1LL * m.holes[j].w * m.holes[j].h) m.holes[j] = solid;
        }

    // An opaque table background first covers every pixel: no clearing.
    const bool coveredByBackground = n > 0 && !m.skip[0] && sprites_ && m.items[0].kind == DrawItem::Kind::Image &&
                                     m.items[0].color.a >= 1 && !m.items[0].sprite.empty() && sprites_->Has(m.items[0].sprite) &&
                                     sprites_->IsOpaque(m.items[0].sprite) && sprites_->Fit(m.items[0].sprite) == SpriteFit::FillScreen;

    // The output pixels each item may touch, found as the drawing below
    // places it; a frame is compared with the last one item by item.
    m.bounds.assign(n, SDL_Rect{0, 0, 0, 0});
    m.fullBounds.assign(n, SDL_Rect{0, 0, 0, 0});
    const SDL_Rect screen{0, 0, outW, outH};
    auto around = [](float cx, float cy, float w, float h, float angle) {
        if (std::fabs(std::remainder(angle, 90.f)) > 0.01f) w = h = std::sqrt(w * w + h * h);
        else if (std::lround(angle / 90) % 2 != 0) std::swap(w, h);
        return SDL_Rect{static_cast<int>(std::floor(cx - w * 0.5f)) - 2, static_cast<int>(std::floor(cy - h * 0.5f)) - 2,
                        static_cast<int>(std::ceil(w)) + 4, static_cast<int>(std::ceil(h)) + 4};
    };
    // A text's picture and where it goes. While an animation scales it, the
    // picture of its size at rest is stretched: every size the animation
    // passes through would otherwise be laid out and drawn anew.
    auto placeText = [&](const DrawItem& it, SDL_Rect& dst) -> const Impl::Cached* {
        // Scaled to nothing (a row of buttons about to grow in): nothing shows,
        // not even the few pixels of the smallest size a text is made at.
        if (it.fontPx <= 0 || it.motionX <= 0 || it.motionY <= 0) return nullptr;
        const bool moving = (it.motionX != 1 || it.motionY != 1) && it.motionX > 0 && it.motionY > 0;
        const float mx = moving ? it.motionX : 1, my = moving ? it.motionY : 1;
        int px = std::max(4, static_cast<int>(std::lround(it.fontPx / my)));
        const Impl::Cached* c = m.TextTexture(it.text->text, it.text->bold, it.text->align, px, std::max(0, static_cast<int>(it.w / mx)),
                                              std::max(0, static_cast<int>(it.h / my)), false, moving);
        if (!c) return nullptr;
        const int w = moving ? std::max(1, static_cast<int>(std::lround(c->w * mx))) : c->w;
        const int h = moving ? std::max(1, static_cast<int>(std::lround(c->h * my))) : c->h;
        float left = it.cx - w * 0.5f;
        if (it.text->align == TextAlign::Left) left = it.cx - it.w * 0.5f;
        if (it.text->align == TextAlign::Right) left = it.cx + it.w * 0.5f - w;
        dst = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(it.cy - h * 0.5f)), w, h};
        return c;
    };
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = m.items[i];
        SDL_Rect b{0, 0, 0, 0};
        if (it.kind == DrawItem::Kind::Text) {
            SDL_Rect dst;
            if (placeText(it, dst)) {
                b = around(dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f, static_cast<float>(dst.w), static_cast<float>(dst.h), 0);
                if (it.angle != 0) {
                    // Turned about the item's centre: the circle around the text.
                    float r = std::hypot(std::max(std::fabs(b.x - it.cx), std::fabs(b.x + b.w - it.cx)),
                                         std::max(std::fabs(b.y - it.cy), std::fabs(b.y + b.h - it.cy)));
                    b = around(it.cx, it.cy, 2 * r, 2 * r, 0);
                }
            }
        } else if (sprites_ && !it.sprite.empty() && sprites_->Has(it.sprite) && sprites_->Fit(it.sprite) == SpriteFit::FillScreen) {
            b = screen;
        } else {
            b = around(it.cx, it.cy, it.w, it.h, it.angle);
        }
        m.fullBounds[i] = b;
        SDL_Rect shown{0, 0, 0, 0};
        if (SDL_IntersectRect(&b, &screen, &shown)) m.bounds[i] = shown;
    }

    // Where this frame differs from the last one drawn: the items between the
    // longest common head and tail of the two lists, where they were and where
    // they are now.
    m.regions.clear();
    bool partial = !force && !repaintAll_ && m.keepsPicture && m.lastOutW == outW && m.lastOutH == outH;
    if (partial) {
        size_t head = 0, tailCur = n, tailLast = m.lastHashes.size();
        while (head < n && head < tailLast && m.hashes[head] == m.lastHashes[head]) ++head;
        while (tailCur > head && tailLast > head && m.hashes[tailCur - 1] == m.lastHashes[tailLast - 1]) --tailCur, --tailLast;
        std::vector<SDL_Rect> changed;
        for (size_t i = head; i < tailCur; ++i) changed.push_back(m.bounds[i]);
        for (size_t i = head; i < tailLast; ++i) changed.push_back(m.lastBounds[i]);
        for (const SDL_Rect& r : changed) {
            if (r.w <= 0 || r.h <= 0) continue;
            // A few rectangles that do not overlap (a pixel is repainted
            // once): a new one joins those it touches, and past the limit the
            // pair whose union grows least.
            SDL_Rect add = r;
            for (bool merged = true; merged;) {
                merged = false;
                for (size_t k = 0; k < m.regions.size(); ++k)
                    if (SDL_HasIntersection(&m.regions[k], &add)) {
                        SDL_UnionRect(&m.regions[k], &add, &add);
                        m.regions.erase(m.regions.begin() + static_cast<std::ptrdiff_t>(k));
                        merged = true;
                        break;
                    }
            }
            m.regions.push_back(add);
            while (m.regions.size() > 8) {
                size_t bi = 0, bj = 1;
                long long best = -1;
                for (size_t a = 0; a < m.regions.size(); ++a)
                    for (size_t c = a + 1; c < m.regions.size(); ++c) {
                        SDL_Rect u;
                        SDL_UnionRect(&m.regions[a], &m.regions[c], &u);
                        long long grow = 1LL * u.w * u.h - 1LL * m.regions[a].w * m.regions[a].h - 1LL * m.regions[c].w * m.regions[c].h;
                        if (best < 0 || grow < best) best = grow, bi = a, bj = c;
                    }
                SDL_Rect u;
                SDL_UnionRect(&m.regions[bi], &m.regions[bj], &u);
                m.regions.erase(m.regions.begin() + static_cast<std::ptrdiff_t>(bj));
                m.regions.erase(m.regions.begin() + static_cast<std::ptrdiff_t>(bi));
                // The union may now touch others: it joins them too.
                for (bool merged = true; merged;) {
                    merged = false;
                    for (size_t k = 0; k < m.regions.size(); ++k)
                        if (SDL_HasIntersection(&m.regions[k], &u)) {
                            SDL_UnionRect(&m.regions[k], &u, &u);
                            m.regions.erase(m.regions.begin() + static_cast<std::ptrdiff_t>(k));
                            merged = true;
                            break;
                        }
                }
                m.regions.push_back(u);
            }
        }
        long long area = 0;
        for (const SDL_Rect& r : m.regions) area += 1LL * r.w * r.h;
        // Where most of the picture changed, one pass over it is cheaper.
        if (area * 2 > 1LL * outW * outH) partial = false;
    }
    if (!partial) m.regions.assign(1, screen);
    repaintAll_ = false;

    // One pass over the items for each region, clipped to it.
    std::vector<char> placed(n, 0), counted(n, 0);
    std::vector<TextPlacement> placedAt(n);  // listed in drawing order, whatever the band
    // Once per item however many bands it spans.
    auto count = [&](size_t i, int& what) {
        if (!counted[i]) counted[i] = 1, ++what;
    };
    // Runs of items of a subtree that moves as one, each drawn this frame from
    // its picture or item by item; pictureAt[i] names the run starting at i.
    struct Run {
        size_t begin, end;
        Impl::Moving* state;
        SDL_Rect box;  // the run's items' pixels on screen
    };
    std::vector<Run> runs;
    std::vector<int> pictureAt(n, -1);
    // The size of what is drawn into: the output, or a picture being painted.
    int limW = outW, limH = outH;
    SDL_Point pictureAtScreen{0, 0};  // the corner of a picture being painted, on screen
    const SDL_Rect noHole{0, 0, 0, 0};
    auto place = [&](size_t i, const SDL_Rect& dst) {
        if (placed[i]) return;
        const DrawItem& it = m.items[i];
        placed[i] = 1;
        placedAt[i] = {it.text, Rect{it.cx - it.w * 0.5f, it.cy - it.h * 0.5f, it.w, it.h},
                       Rect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)}};
    };
    auto pass = [&](const SDL_Rect* clip, size_t from, size_t to, bool intoPicture) {
        m.SetClip(clip, limW, limH);
        if (!coveredByBackground && !intoPicture && from == 0) {
            SDL_Renderer* r = m.renderer;
            const bool clipped = clip != nullptr;
            const SDL_Rect area = clipped ? *clip : SDL_Rect{0, 0, 0, 0};
            m.Sdl([=] {
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                if (clipped) SDL_RenderFillRect(r, &area);
                else SDL_RenderClear(r);
            });
        }
        for (size_t i = from; i < to; ++i) {
            const DrawItem& it = m.items[i];
            if (!intoPicture && pictureAt[i] >= 0) {
                const Run& r = runs[static_cast<size_t>(pictureAt[i])];
                const Impl::Cached& pic = r.state->picture;
                const SDL_Rect dst{static_cast<int>(std::lround(it.groupX + r.state->relX)),
                                   static_cast<int>(std::lround(it.groupY + r.state->relY)), pic.w, pic.h};
                if (!clip || SDL_HasIntersection(&dst, clip)) m.Copy(pic, SDL_Rect{0, 0, pic.w, pic.h}, dst, noHole);
                count(i, stats_.drawn);
                i = r.end - 1;
                continue;
            }
            if (clip) {
                const SDL_Rect& f = m.fullBounds[i];
                const SDL_Rect b = intoPicture ? SDL_Rect{f.x - pictureAtScreen.x, f.y - pictureAtScreen.y, f.w, f.h} : m.bounds[i];
                if (!SDL_HasIntersection(&b, clip)) continue;
            }
            if (m.skip[i]) {
                count(i, stats_.hidden);
                continue;
            }
            Uint8 cr = toByte(it.color.r), cg = toByte(it.color.g), cb = toByte(it.color.b), ca = toByte(it.color.a);
            if (it.kind == DrawItem::Kind::Text) {
                SDL_Rect dst;
                const Impl::Cached* c = placeText(it, dst);
                if (!c) continue;
                if (dst.x + dst.w < 0 || dst.y + dst.h < 0 || dst.x > limW || dst.y > limH) {
                    count(i, stats_.hidden);
                    continue;
                }
                if (!intoPicture) place(i, dst);
                if (intoPicture && it.angle == 0 && m.BlitText(*c, dst, cr, cg, cb, ca)) {
                    count(i, stats_.drawn);
                    continue;
                }
                if (!intoPicture && it.angle == 0 && m.BlitScreenText(*c, dst, cr, cg, cb, ca)) {
                    count(i, stats_.drawn);
                    continue;
                }
                SDL_Renderer* r = m.renderer;
                SDL_Texture* t = m.Texture(*c);
                if (!t) continue;
                const double angle = it.angle;
                const SDL_Point pivot{static_cast<int>(std::lround(it.cx)) - dst.x, static_cast<int>(std::lround(it.cy)) - dst.y};
                m.Sdl([=] {
                    SDL_SetTextureColorMod(t, cr, cg, cb);
                    SDL_SetTextureAlphaMod(t, ca);
                    if (angle != 0) SDL_RenderCopyEx(r, t, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
                    else SDL_RenderCopy(r, t, nullptr, &dst);
                });
                count(i, stats_.drawn);
                continue;
            }
            bool fill = sprites_ && !it.sprite.empty() && sprites_->Has(it.sprite) &&
                        sprites_->Fit(it.sprite) == SpriteFit::FillScreen;
            float w = fill ? static_cast<float>(limW) : it.w, h = fill ? static_cast<float>(limH) : it.h;
            float cx = fill ? limW * 0.5f : it.cx, cy = fill ? limH * 0.5f : it.cy;
            // Turns by whole quarters (menus laid sideways) are drawn as upright rectangles.
            float angle = fill ? 0 : it.angle;
            int quarter = static_cast<int>(std::lround(angle / 90));
            bool quarterTurn = std::fabs(angle - quarter * 90.f) < 0.01f;
            quarter = ((quarter % 4) + 4) % 4;
            int tw = static_cast<int>(std::lround(w)), th = static_cast<int>(std::lround(h));
            if (tw <= 0 || th <= 0) continue;
            float reach = std::max(w, h);  // generous bound for turned items
            if (cx + reach < 0 || cy + reach < 0 || cx - reach > limW || cy - reach > limH) {
                count(i, stats_.hidden);
                continue;
            }
            bool sideways = quarterTurn && quarter % 2 == 1;
            int dw = sideways ? th : tw, dh = sideways ? tw : th;
            SDL_Rect dst{static_cast<int>(std::lround(cx - dw * 0.5f)), static_cast<int>(std::lround(cy - dh * 0.5f)), dw, dh};
            // Rows hidden under a later opaque card.
            int shownRows = dh;
            if (quarterTurn && !fill && !intoPicture && m.visibleBottom[i] < dst.y + dh)
                shownRows = std::clamp(static_cast<int>(std::ceil(m.visibleBottom[i])) - dst.y, 1, dh);
            const Impl::Cached* c = nullptr;
            Uint8 mod[4] = {cr, cg, cb, ca};
            // Scaled for a moment by an animation: the picture of its size at
            // rest, stretched (see placeText).
            if (quarterTurn && quarter == 0 && !fill && (it.motionX != 1 || it.motionY != 1) && it.motionX > 0 && it.motionY > 0 &&
                sprites_ && !it.sprite.empty() && sprites_->Has(it.sprite)) {
                const int rw = std::max(1, static_cast<int>(std::lround(w / it.motionX)));
                const int rh = std::max(1, static_cast<int>(std::lround(h / it.motionY)));
                if (const Impl::Cached* rest = m.Sprite(*sprites_, it.sprite, rw, rh, 0, it.flipY, mod)) {
                    if (!m.Stretch(*rest, dst)) {
                        if (SDL_Texture* t = m.Texture(*rest)) {
                            SDL_Renderer* r = m.renderer;
                            m.Sdl([=] { SDL_RenderCopy(r, t, nullptr, &dst); });
                        }
                    }
                    count(i, stats_.drawn);
                    continue;
                }
            }
            const bool squeezed = quarterTurn && quarter % 2 == 0 && Squeezed(it.sprite, tw, th);
            if (sprites_ && !it.sprite.empty() && sprites_->Has(it.sprite))
                c = m.Sprite(*sprites_, it.sprite, squeezed ? NaturalWidth(it.sprite, th) : tw, th, quarterTurn ? quarter : 0,
                             quarterTurn && it.flipY, mod);
            if (!c) {
                // No picture: a flat rectangle in the node's colour.
                SDL_Rect shown{dst.x, dst.y, dst.w, shownRows};
                // Tiles of a bounded texture: a screen-sized one (a dimming veil) would cost tens of megabytes.
                constexpr int kTile = 256;
                if (quarterTurn && ca < 255 && !intoPicture && m.BlendFlat(shown, clip, mod, m.holes[i])) {
                    count(i, stats_.drawn);
                    continue;
                }
                if (quarterTurn && ca == 255 && !intoPicture && m.FillOpaque(shown, mod)) {
                    count(i, stats_.drawn);
                    continue;
                }
                const Impl::Cached* flat =
                    quarterTurn && ca < 255 ? m.Flat(std::min(dst.w, kTile), std::min(shownRows, kTile), mod) : nullptr;
                if (flat) {
                    for (int ty = 0; ty < shown.h; ty += kTile)
                        for (int tx = 0; tx < shown.w; tx += kTile) {
                            SDL_Rect part{shown.x + tx, shown.y + ty, std::min(kTile, shown.w - tx), std::min(kTile, shown.h - ty)};
                            if (part.x >= limW || part.y >= limH || part.x + part.w <= 0 || part.y + part.h <= 0) continue;
                            m.Copy(*flat, SDL_Rect{0, 0, part.w, part.h}, part, (intoPicture ? noHole : m.holes[i]));
                        }
                } else if (quarterTurn && m.ownPicture && ca == 255) {
                    m.FillOwn(shown, 0xFF000000u | Uint32{cr} << 16 | Uint32{cg} << 8 | cb);
                } else if (quarterTurn) {
                    SDL_Renderer* r = m.renderer;
                    m.Sdl([=] {
                        SDL_SetRenderDrawBlendMode(r, ca == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                        SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
                        SDL_RenderFillRect(r, &shown);
                        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    });
                } else if (m.white) {
                    SDL_Rect upright{static_cast<int>(std::lround(cx - tw * 0.5f)), static_cast<int>(std::lround(cy - th * 0.5f)), tw, th};
                    SDL_Renderer* r = m.renderer;
                    SDL_Texture* white = m.white;
                    const double turn = angle;
                    m.Sdl([=] {
                        SDL_SetTextureColorMod(white, cr, cg, cb);
                        SDL_SetTextureAlphaMod(white, ca);
                        SDL_RenderCopyEx(r, white, nullptr, &upright, turn, nullptr, SDL_FLIP_NONE);
                    });
                }
                count(i, stats_.drawn);
                continue;
            }
            // The colour is in the texture already.
            if (squeezed) {
                // Painted in its own shape, squeezed to the turning card's width.
                SDL_Rect src{0, 0, c->w, std::min(c->h, shownRows)};
                SDL_Rect shown{dst.x, dst.y, dst.w, src.h};
                if (SDL_Texture* t = m.Texture(*c)) {
                    SDL_Renderer* r = m.renderer;
                    m.Sdl([=] { SDL_RenderCopy(r, t, &src, &shown); });
                }
            } else if (quarterTurn) {
                SDL_Rect src{0, 0, c->w, std::min(c->h, shownRows)};
                SDL_Rect shown{dst.x, dst.y, dst.w, src.h};
                if (i == 0 && !intoPicture && !c->blend && !m.covers.empty() && m.target.pixels)
                    m.CopyAround(*c, src, shown, m.holes[i], m.covers);
                else
                    m.Copy(*c, src, shown, (intoPicture ? noHole : m.holes[i]));
            } else {
                SDL_Rect upright{static_cast<int>(std::lround(cx - tw * 0.5f)), static_cast<int>(std::lround(cy - th * 0.5f)), tw, th};
                if (SDL_Texture* t = m.Texture(*c)) {
                    SDL_Renderer* r = m.renderer;
                    const double turn = angle;
                    const SDL_RendererFlip flip = it.flipY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
                    m.Sdl([=] { SDL_RenderCopyEx(r, t, nullptr, &upright, turn, nullptr, flip); });
                }
            }
            count(i, stats_.drawn);
        }
        m.SetClip(nullptr, outW, outH);
    };
    // A subtree that moved since the last frame with nothing in it changed is
    // drawn from one picture of it: its picture is painted when first needed
    // and again only when what it holds changes, and while it rests it is
    // drawn item by item as everything else. A forced repaint (a screenshot)
    // draws every item.
    for (size_t i = 0; i < n;) {
        const DrawItem& first = m.items[i];
        if (!first.group) {
            ++i;
            continue;
        }
        size_t e = i + 1;
        while (e < n && m.items[e].group == first.group) ++e;
        std::uint64_t content = 1469598103934665603ull;
        bool fits = true;  // upright images and texts (images turned by whole quarters too), no background
        SDL_Rect box{0, 0, 0, 0};
        for (size_t k = i; k < e; ++k) {
            DrawItem& it = m.items[k];
            const float cx = it.cx, cy = it.cy;
            // In eighths of a pixel: the origin's own rounding is left out.
            it.cx = std::round((cx - first.groupX) * 8);
            it.cy = std::round((cy - first.groupY) * 8);
            content = (content ^ DigestDrawItem(it)) * 1099511628211ull;
            it.cx = cx;
            it.cy = cy;
            // A quarter-turned image (an arrow pointing the other way) is drawn
            // from turned texels as an upright rectangle, into a picture as well.
            const bool upright = std::fabs(std::remainder(it.angle, 360.f)) <= 0.01f;
            const bool quarterTurned = it.kind == DrawItem::Kind::Image && std::fabs(std::remainder(it.angle, 90.f)) <= 0.01f;
            if (!(upright || quarterTurned) ||
                (sprites_ && !it.sprite.empty() && sprites_->Has(it.sprite) && sprites_->Fit(it.sprite) == SpriteFit::FillScreen))
                fits = false;
            SDL_UnionRect(&box, &m.fullBounds[k], &box);
        }
        Impl::Moving& st = m.moving[first.group];
        const bool moved = st.used != 0 && (st.x != first.groupX || st.y != first.groupY) && st.content == content;
        st.x = first.groupX;
        st.y = first.groupY;
        st.content = content;
        st.used = m.frame;
        const bool worth = fits && box.w > 0 && box.h > 0 && box.w <= 4096 && box.h <= 4096 &&
                           1LL * box.w * box.h <= 2LL * outW * outH;
        // Painted item by item into its picture, placed from the box's corner.
        auto paint = [&](const SDL_Rect* clip) {
            for (size_t k = i; k < e; ++k) m.items[k].cx -= box.x, m.items[k].cy -= box.y;
            limW = box.w;
            limH = box.h;
            pictureAtScreen = {box.x, box.y};
            pass(clip, i, e, true);
            pictureAtScreen = {0, 0};
            limW = outW;
            limH = outH;
            for (size_t k = i; k < e; ++k) m.items[k].cx += box.x, m.items[k].cy += box.y;
        };
        const bool painted = st.HasPicture() && st.pictureContent == content;
        if (!force && moved && worth && (painted || m.PaintPicture(st, box, content, first.groupX, first.groupY, paint))) {
            pictureAt[i] = static_cast<int>(runs.size());
            runs.push_back({i, e, &st, box});
        }
        i = e;
    }
    // What lies under a picture's opaque block is not drawn: the items wholly
    // beneath it are left out, and the background and veils get it as their hole.
    for (const Run& r : runs) {
        const Impl::Cached& pic = r.state->picture;
        if (pic.opaque.w <= 0) continue;
        const DrawItem& first = m.items[r.begin];
        const SDL_Rect cover{static_cast<int>(std::lround(first.groupX + r.state->relX)) + pic.opaque.x,
                             static_cast<int>(std::lround(first.groupY + r.state->relY)) + pic.opaque.y, pic.opaque.w, pic.opaque.h};
        for (size_t j = 0; j < r.begin; ++j) {
            SDL_Rect in;
            if (!SDL_IntersectRect(&m.bounds[j], &cover, &in)) continue;
            if (in.w == m.bounds[j].w && in.h == m.bounds[j].h) m.skip[j] = 1;
            else if (1LL * in.w * in.h > 1LL * m.holes[j].w * m.holes[j].h) m.holes[j] = in;
        }
    }
    // Subtrees gone from the screen are remembered a while, bounded, and only
    // the last few pictures are kept (one may take a good part of the screen's
    // size): a dialog opened again or closed finds its own.
    auto oldest = [&](bool withPicture) {
        auto found = m.moving.end();
        for (auto it = m.moving.begin(); it != m.moving.end(); ++it)
            if ((!withPicture || it->second.HasPicture()) && (found == m.moving.end() || it->second.used < found->second.used))
                found = it;
        return found;
    };
    for (;;) {
        size_t pictures = 0;
        for (const auto& [node, g] : m.moving) pictures += g.HasPicture();
        auto it = oldest(true);
        if (pictures <= 3 || it->second.used == m.frame) break;  // this frame's are drawn below
        if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
        m.KeepStorage(it->second.picture.pixels);
        it->second.picture = {};
        it->second.pictureContent = 0;
    }
    while (m.moving.size() > 16) {
        auto it = oldest(false);
        if (it->second.used == m.frame) break;
        if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
        m.KeepStorage(it->second.picture.pixels);
        m.moving.erase(it);
    }

    m.BeginDirect(outW, outH);
    // A dialog over the table: everything up to its veil (a translucent flat
    // over the whole screen) lies beneath it. Drawn from the picture of it
    // while nothing there changes, nor what later items hide of it; subtrees
    // drawn from their own moving pictures are left out (those pixels differ
    // by a little).
    size_t below = 0;
    for (size_t i = n; i-- > 1;) {
        const DrawItem& it = m.items[i];
        const Uint8 a = toByte(it.color.a);
        if (it.kind == DrawItem::Kind::Image && it.angle == 0 && a > 0 && a < 255 && !m.skip[i] && m.bounds[i].x == 0 &&
            m.bounds[i].y == 0 && m.bounds[i].w == outW && m.bounds[i].h == outH &&
            (it.sprite.empty() || !sprites_ || !sprites_->Has(it.sprite))) {
            below = i + 1;
            break;
        }
    }
    for (size_t i = 0; i < below; ++i)
        if (pictureAt[i] >= 0) below = 0;
    std::uint64_t belowKey = 0;
    if (below > 0) {
        belowKey = 1469598103934665603ull ^ (static_cast<std::uint64_t>(outW) << 32 | static_cast<std::uint32_t>(outH));
        auto mix = [&](std::uint64_t v) { belowKey = (belowKey ^ v) * 1099511628211ull; };
        mix(coveredByBackground);
        for (size_t i = 0; i < below; ++i) {
            const SDL_Rect& h = m.holes[i];
            std::uint32_t bottom;
            std::memcpy(&bottom, &m.visibleBottom[i], 4);
            mix(m.hashes[i]);
            mix(static_cast<std::uint64_t>(m.skip[i]) << 32 | bottom);
            mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(h.x)) << 32 | static_cast<std::uint32_t>(h.y));
            mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(h.w)) << 32 | static_cast<std::uint32_t>(h.h));
        }
        belowKey |= 1;
    }
    Impl::Beneath& beneath = m.beneath;
    const bool steady = below > 0 && belowKey == beneath.lastKey;
    beneath.lastKey = belowKey;
    if (below == 0 && !beneath.pixels.empty()) {  // no dialog: its memory goes, kept for the next picture
        m.KeepStorage(beneath.pixels);
        beneath = {};
    }
    const bool fromBeneath = steady && m.target.pixels && beneath.key == belowKey && beneath.w == outW && beneath.h == outH;
    const bool takeBeneath = steady && m.target.pixels && !fromBeneath && !partial;
    if (takeBeneath) {
        beneath.key = 0;
        beneath.w = outW;
        beneath.h = outH;
        m.Storage(beneath.pixels, static_cast<size_t>(outW) * outH);
    }
    // The opaque blocks of what is drawn over an opaque background, each as
    // the pass below places it, for the background to leave out. Beneath a
    // dialog only the items beneath count: its kept picture must not depend
    // on the dialog.
    m.covers.clear();
    long long repaint = 0;
    for (const SDL_Rect& r : m.regions) repaint += 1LL * r.w * r.h;
    // Worth finding where much of the background is copied; only sprites of
    // a card's size or more are looked at.
    const float coverArea = static_cast<float>(outW) * outH / 200;
    if (coveredByBackground && sprites_ && m.target.pixels && repaint * 4 >= 1LL * outW * outH) {
        std::vector<char> inRun(n, 0);
        for (const Run& r : runs)
            std::fill(inRun.begin() + static_cast<std::ptrdiff_t>(r.begin), inRun.begin() + static_cast<std::ptrdiff_t>(r.end), 1);
        const size_t end = below > 0 ? below : n;
        for (size_t i = 1; i < end; ++i) {
            const DrawItem& it = m.items[i];
            if (it.kind != DrawItem::Kind::Image || it.w * it.h < coverArea || m.skip[i] || inRun[i] || it.angle != 0 || it.motionX != 1 || it.motionY != 1 ||
                it.sprite.empty() || !sprites_->Has(it.sprite) || sprites_->Fit(it.sprite) == SpriteFit::FillScreen)
                continue;
            const int tw = static_cast<int>(std::lround(it.w)), th = static_cast<int>(std::lround(it.h));
            if (tw <= 0 || th <= 0 || Squeezed(it.sprite, tw, th)) continue;
            Uint8 mod[4];
            modOf(it, mod);
            const Impl::Cached* c = m.Sprite(*sprites_, it.sprite, tw, th, 0, it.flipY, mod);
            if (!c || !c->blend || c->opaque.w <= 0 || c->w != tw || c->h != th) continue;
            const int x = static_cast<int>(std::lround(it.cx - tw * 0.5f)), y = static_cast<int>(std::lround(it.cy - th * 0.5f));
            int shownRows = th;
            if (m.visibleBottom[i] < y + th) shownRows = std::clamp(static_cast<int>(std::ceil(m.visibleBottom[i])) - y, 1, th);
            const int rows = std::min(c->opaque.h, shownRows - c->opaque.y);
            if (rows > 0) m.covers.push_back({x + c->opaque.x, y + c->opaque.y, c->opaque.w, rows});
        }
    }
    if (fromBeneath) {
        stats_.beneath = static_cast<int>(below);
        // The texts beneath are placed as if drawn.
        for (size_t i = 0; i < below; ++i) {
            const DrawItem& it = m.items[i];
            if (it.kind != DrawItem::Kind::Text || m.skip[i]) continue;
            bool inside = false;
            for (const SDL_Rect& r : m.regions) inside = inside || SDL_HasIntersection(&m.bounds[i], &r);
            SDL_Rect dst;
            if (inside && placeText(it, dst) && !(dst.x + dst.w < 0 || dst.y + dst.h < 0 || dst.x > outW || dst.y > outH))
                place(i, dst);
        }
    }
    // Drawn here, a large region goes in bands of rows that stay in the
    // processor's cache while everything on them is drawn: what is blended
    // over the background is then read from the cache, not from memory.
    const int band = m.target.pixels ? std::max(16, Impl::kBandBytes / (4 * std::max(1, outW))) : outH;
    // A large full repaint drawn here goes to several threads, band by band
    // (see Impl::Op); small frames and partial repaints stay on this one.
    const SDL_Surface* veiled = m.DirectTarget();
    const bool together = !partial && m.regions.size() == 1 && m.target.pixels && band < outH && m.bandThreads > 1 &&
                          1LL * outW * outH >= 2'000'000 && (!veiled || veiled->pixels == m.target.pixels);
    std::vector<SDL_Rect> parts;
    m.sdlCalls.clear();
    for (const SDL_Rect& r : m.regions) {
        for (int y = r.y; y < r.y + r.h; y += band) {
            SDL_Rect part{r.x, y, r.w, std::min(band, r.y + r.h - y)};
            if (together) {
                parts.push_back(part);
                if (m.bandOps.size() < parts.size()) m.bandOps.resize(parts.size());
                m.recording = &m.bandOps[parts.size() - 1];
                m.recording->clear();
                m.screenBand = part;
                m.screenBandSurface = nullptr;
            }
            const SDL_Rect* clip = partial || band < r.h ? &part : nullptr;
            if (fromBeneath) {
                m.CopyBeneath(part, false, m.holes[below - 1]);
                pass(clip, below, n, false);
            } else if (takeBeneath) {
                pass(clip, 0, below, false);
                m.CopyBeneath(part, true, noHole);
                pass(clip, below, n, false);
            } else {
                pass(clip, 0, n, false);
            }
        }
        ++stats_.regions;
        stats_.repaintedPixels += 1LL * r.w * r.h;
    }
    m.recording = nullptr;
    m.screenBand = {0, 0, 0, 0};
    m.screenBandSurface = nullptr;
    if (together) stats_.threads = m.DrawBands(parts);
    // The texts' surfaces first: each holds a reference to its band's.
    for (auto s = m.bandSurfaces.rbegin(); s != m.bandSurfaces.rend(); ++s) SDL_FreeSurface(*s);
    m.bandSurfaces.clear();
    stats_.threads = std::max(stats_.threads, m.pictureThreads);
    m.EndDirect();
    if (takeBeneath) beneath.key = belowKey;
    for (size_t i = 0; i < n; ++i)
        if (placed[i]) placements_.push_back(placedAt[i]);
    m.sdlQueued = false;
    m.lastHashes = m.hashes;
    m.lastBounds = m.bounds;
    m.lastOutW = outW;
    m.lastOutH = outH;
    Impl::Trim(m.sprites, 700);
    Impl::Trim(m.texts, 300);
    Impl::Trim(m.painted, 200);
    stats_.spriteTextures = static_cast<int>(m.sprites.size());
    stats_.textTextures = static_cast<int>(m.texts.size());
    stats_.textsMade = static_cast<int>(m.textsMade - textsMadeBefore);
    if (!m.slack.empty() && stats_.textsMade == 0 && m.spritesMade + m.picturesPainted == madeBefore) m.ReleaseSlack();
    if (m.surface) SDL_RenderFlush(m.renderer);
    return true;
}

std::string SdlRenderer::BackendName() const {
    SDL_RendererInfo info;
    if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0) return "none";
    return std::string(info.name ? info.name : "?") + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
}

void SdlRenderer::Present() {
    Impl& m = *impl_;
    if (!m.window) return;
    // The software renderer paints the window's surface: only the repainted
    // rectangles need to go to the window system.
    const bool whole = m.regions.size() == 1 && m.regions[0].x == 0 && m.regions[0].y == 0 &&
                       m.regions[0].w == OutputWidth() && m.regions[0].h == OutputHeight();
    if (m.keepsPicture && !m.regions.empty() && !whole) {
        SDL_RenderFlush(m.renderer);
        if (SDL_UpdateWindowSurfaceRects(m.window, m.regions.data(), static_cast<int>(m.regions.size())) == 0) return;
    }
    SDL_RenderPresent(m.renderer);
}

bool SdlRenderer::ReadPixels(Bitmap& out) {
    Impl& m = *impl_;
    int w = OutputWidth(), h = OutputHeight();
    out.Resize(w, h);
    if (m.surface) {
        SDL_RenderFlush(m.renderer);
        return SDL_ConvertPixels(w, h, m.surface->format->format, m.surface->pixels, m.surface->pitch,
                                 SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    }
    return SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

bool SdlRenderer::SavePng(const std::string& path, std::string* error) {
    Bitmap b;
    if (!ReadPixels(b)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return sdl::SavePng(b, path, error);
}

bool SavePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
    Bitmap& b = const_cast<Bitmap&>(bitmap);  // SDL wants a writable pointer; the pixels are only read
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(b.rgba.data(), b.width, b.height, 32, b.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

bool LoadPng(const std::string& path, Bitmap& out, std::string* error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (error) *error = IMG_GetError();
        return false;
    }
    out.Resize(s->w, s->h);
    bool ok = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                s->w * 4) == 0;
    if (!ok && error) *error = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine::sdl
