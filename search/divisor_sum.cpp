// Trial division a vector at a time. x86 has no vector integer division, so each lane divides in
// float through a reciprocal estimate and then proves the quotient with an exact integer product.
// Highway compiles this file once per instruction set; the table at the bottom picks the widest
// the CPU runs (our own choice, so that Highway stays header-only: its library costs ms at start).
//
// Why each lane decides "d divides v" exactly, for every 1 <= d < v <= 2^31 - 1, with q = v/d:
//   r = e, or e·(2 - d·e)    e: the instruction set's reciprocal estimate of d (Reciprocal)
//   n = round(v·r)           clamped to 2^31 - 128, the largest float below 2^31, if q can be large
//   n += round((v - n·d)·r)  kSteps times; v - n·d is computed exactly in 32-bit integers
//   d divides v  <=>  n·d == v (mod 2^32)
// 1. The answer is exact once |n - q| < 1: if d divides v, the integer n is q and n·d = v; if not,
//    0 < |n·d - v| = d·|n - q| < d < 2^31, so n·d and v differ even mod 2^32.
// 2. Floats round to nearest, each operation off by at most u = 2^-24 relatively, and so are
//    float(d) and float(v) (exact below 2^24). A compiler that fuses a multiply and an add only
//    drops a rounding.
// 3. r is 1/d to within a relative E. On x86 r = e: rcpps is off by at most 1.5·2^-12, AVX-512's
//    rcp14 by 2^-14, so E <= 1.5·2^-12 + u. Other estimates are coarser (Arm's and RISC-V's have
//    7-8 bits): there one Newton step squares the error, and for any estimate off by eps <= 2^-6,
//    E <= eps^2 + 5u <= 2^-12 + 5u. The portable paths divide exactly (eps <= u) and take the
//    Newton step too, so that the tests here run it.
// 4. So v·r and (v - n·d)·r are q and q - n to within P = E + 3u < 3.67e-4 relatively, and
//    rounding to an integer adds 1/2:
//      first quotient: |n - q| <= 1/2 + P·q   (the clamp never moves n further from q < 2^31)
//      each step:      |n' - q| <= 1/2 + P·|n - q|
// 5. No step is needed while q < 1024, that is d > v/1024 (all but a 1024th of the divisions):
//    |n - q| <= 1/2 + 1024·P < 0.88. Up to q < 2^31 two steps are: |n - q| < 788 131 at first,
//    < 290 after one step, < 0.61 after two.
// 6. Nothing leaves its range: n stays within 0..2^31 + 290, fine as an unsigned lane; the
//    residual |v - n·d| = d·|n - q| <= d/2 + P·v < 2^31 fits a signed lane; what RoundSmall rounds
//    is below 2^20 in size, and the clamped first quotient below 2^31. Lanes past `last` are
//    worked and then masked off; their d may pass 2^31 and read as negative, which only makes
//    every quotient smaller.
// The tests try every path on the pairs closest to these bounds: the largest quotients and the
// nearest non-divisors v = k·d ± 1.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "search/divisor_sum.cpp"
#include <hwy/foreach_target.h> // includes this file again for each instruction set
#include <hwy/highway.h>

#include "search/divisor_pool.h"
#include "search/divisor_sum.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <numeric>
#include <stdexcept>

HWY_BEFORE_NAMESPACE();
namespace perfect::detail::divisor_sum_kernel::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DU = hn::RebindToUnsigned<DF>;
using VF = hn::Vec<DF>;
using VU = hn::Vec<DU>;
using MU = hn::Mask<DU>;

constexpr float kLargestFloatBelow2To31 = 2147483520.0f;
// Quotients below this are exact with no correction step (point 5 above).
constexpr std::uint32_t kSmallQuotient = 1024;

// Lanes hold values below 2^31 or negative residuals: read as signed, with one rounding.
HWY_INLINE VF ToFloat(VU x) {
    return hn::ConvertTo(DF(), hn::BitCast(hn::RebindToSigned<DF>(), x));
}

// round(x) for |x| < 2^22: 1.5·2^23 + x lands where a float's last mantissa bit is worth 1, so
// the sum's bits are those of 1.5·2^23 plus round(x). Cheaper than a conversion that must
// guard against overflow.
HWY_INLINE VU RoundSmall(VF x) {
    const VF shifted = hn::Add(x, hn::Set(DF(), 12582912.0f));
    return hn::Sub(hn::BitCast(DU(), shifted), hn::Set(DU(), 0x4B400000u));
}

// 1/d to within E (point 3 above): x86's estimate as it comes, anywhere else one Newton step.
HWY_INLINE VF Reciprocal(VF d) {
    const VF estimate = hn::ApproximateReciprocal(d);
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
    return estimate;
#else
    return hn::Mul(estimate, hn::NegMulAdd(d, estimate, hn::Set(DF(), 2.0f)));
#endif
}

// The lanes of `d` that divide `v`, exactly, for quotients below kSmallQuotient (kSteps = 0) or
// below 2^31 (kSteps = 2).
template <int kSteps> HWY_INLINE MU Divides(VU v, VF v_float, VU d) {
    const VF r = Reciprocal(ToFloat(d));
    const VF quotient = hn::Mul(v_float, r);
    VU n;
    if constexpr (kSteps == 0) {
        n = RoundSmall(quotient);
    } else {
        const VF clamped = hn::Min(quotient, hn::Set(DF(), kLargestFloatBelow2To31));
        n = hn::BitCast(DU(), hn::NearestInt(clamped));
    }
    for (int step = 0; step < kSteps; ++step)
        n = hn::Add(n, RoundSmall(hn::Mul(ToFloat(hn::Sub(v, hn::Mul(n, d))), r)));
    return hn::Eq(hn::Mul(n, d), v);
}

// The sum of the lanes of `d` that are set in `hits`. A divisor is rare (no value below 2^31 has
// more than 1600), so a branch almost never taken beats widening every vector to 64 bits.
HWY_INLINE std::int64_t SumOf(VU d, MU hits) {
    if (hn::AllFalse(DU(), hits))
        return 0;
    HWY_ALIGN std::uint32_t lanes[hn::MaxLanes(DU())];
    hn::Store(hn::IfThenElseZero(hits, d), DU(), lanes);
    return std::accumulate(lanes, lanes + hn::Lanes(DU()), std::int64_t{0});
}

template <int kSteps>
std::int64_t SumRange(std::int32_t value, std::uint32_t first, std::uint32_t last) {
    const DU du;
    const VU v = hn::Set(du, static_cast<std::uint32_t>(value));
    const VF v_float = hn::Set(DF(), static_cast<float>(value));
    const auto lanes = static_cast<std::uint32_t>(hn::Lanes(du));
    const VU step = hn::Set(du, lanes);
    std::int64_t sum = 0;
    VU divisors = hn::Iota(du, first);
    std::uint32_t d = first;
    for (; last - d >= lanes; d += lanes, divisors = hn::Add(divisors, step))
        sum += SumOf(divisors, Divides<kSteps>(v, v_float, divisors));
    if (d == last)
        return sum;
    const MU hits = Divides<kSteps>(v, v_float, divisors);
    return sum + SumOf(divisors, hn::And(hits, hn::FirstN(du, last - d)));
}

std::int64_t DivisorSum(std::int32_t value, std::int32_t first, std::int32_t last) {
    // d <= value / kSmallQuotient exactly when q >= kSmallQuotient.
    const auto split =
        std::clamp(static_cast<std::uint32_t>(value) / kSmallQuotient + 1,
                   static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
    return SumRange<2>(value, static_cast<std::uint32_t>(first), split) +
           SumRange<0>(value, split, static_cast<std::uint32_t>(last));
}

} // namespace perfect::detail::divisor_sum_kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace perfect {
namespace detail::divisor_sum_kernel {
namespace {

#if HWY_ARCH_X86
// The state the OS saves on a context switch (XCR0): XMM and YMM for AVX, and for AVX-512 also
// the opmask and both halves of ZMM. Checked here rather than trusted to __builtin_cpu_supports.
constexpr std::uint64_t kAvxState = 0x06;
constexpr std::uint64_t kAvx512State = 0xE6;

bool os_saves(std::uint64_t state) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0)
        return false;
    std::uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return ((std::uint64_t{high} << 32 | low) & state) == state;
}

// clang 14's __builtin_cpu_supports does not know "f16c".
bool has_f16c() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
}

// Exactly the features each Highway 1.0.3 target compiles for (HWY_TARGET_STR_* in
// hwy/ops/set_macros-inl.h), each including the one below.
bool ssse3() {
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}
bool sse4() {
    return ssse3() && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
           __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
}
bool avx2() {
    return sse4() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("fma") && has_f16c() && os_saves(kAvxState);
}
bool avx3() {
    return avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
           os_saves(kAvx512State);
}

static_assert((HWY_TARGETS &
               ~(HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3 | HWY_EMU128 | HWY_SCALAR)) == 0,
              "a target Highway builds is missing from the table below");
#endif

using Kernel = std::int64_t (*)(std::int32_t, std::int32_t, std::int32_t);

struct Path {
    std::int64_t target;
    Kernel kernel;
    bool supported;
};

// The paths built in that this CPU runs, widest first; looked up once, and never destroyed, so
// that a thread still in a sum while the process exits finds them.
const std::vector<Path>& cpu_paths() {
    static const auto* const paths = [] {
        const Path built[] = {
#if HWY_ARCH_X86
#if HWY_TARGETS & HWY_AVX3
            {HWY_AVX3, &N_AVX3::DivisorSum, avx3()},
#endif
#if HWY_TARGETS & HWY_AVX2
            {HWY_AVX2, &N_AVX2::DivisorSum, avx2()},
#endif
#if HWY_TARGETS & HWY_SSE4
            {HWY_SSE4, &N_SSE4::DivisorSum, sse4()},
#endif
#if HWY_TARGETS & HWY_SSSE3
            {HWY_SSSE3, &N_SSSE3::DivisorSum, ssse3()},
#endif
#if HWY_TARGETS & HWY_EMU128
            {HWY_EMU128, &N_EMU128::DivisorSum, true},
#endif
#if HWY_TARGETS & HWY_SCALAR
            {HWY_SCALAR, &N_SCALAR::DivisorSum, true},
#endif
#else
            // Elsewhere only what the compiler's own flags allow.
            {HWY_STATIC_TARGET, &HWY_NAMESPACE::DivisorSum, true},
#endif
        };
        auto* const found = new std::vector<Path>;
        std::copy_if(std::begin(built), std::end(built), std::back_inserter(*found),
                     [](const Path& path) { return path.supported; });
        return found;
    }();
    return *paths;
}

// The index in cpu_paths() of the path calls take: 0, the widest, unless a test forces another.
std::atomic<std::size_t> chosen{0};

const Path& chosen_path() {
    return cpu_paths()[chosen.load(std::memory_order_relaxed)];
}

// Ranges from this many divisors on are split across the cores. Back to back, bench_search's
// BM_PoolCrossover has the pool break even near 2^15 divisions on two cores and 2^18 on fifteen
// (a helper woken from sleep comes later still); below 2^20 a run's candidates go to the
// look-ahead, which works on several side by side and never waits for a helper.
constexpr std::int32_t pool_from = 1 << 20;

std::atomic<PoolUse> pool_use{PoolUse::automatic};

bool splits(std::int32_t divisors) {
    switch (pool_use.load(std::memory_order_relaxed)) {
    case PoolUse::never:
        return false;
    case PoolUse::always:
        return true;
    default:
        return divisors >= pool_from;
    }
}

} // namespace
} // namespace detail::divisor_sum_kernel
using namespace detail::divisor_sum_kernel;

std::int64_t divisor_sum(std::int32_t value, std::int32_t first, std::int32_t last) {
    const Kernel kernel = chosen_path().kernel;
    if (splits(last - first))
        return DivisorPool::instance().sum(kernel, value, first, last);
    return kernel(value, first, last);
}

std::int64_t divisor_sum_alone(std::int32_t value, std::int32_t first, std::int32_t last) {
    return chosen_path().kernel(value, first, last);
}

bool divisor_sum_splits(std::int32_t divisors) {
    return splits(divisors);
}

std::vector<std::string> divisor_sum_paths() {
    std::vector<std::string> names;
    for (const Path& path : cpu_paths())
        names.push_back(hwy::TargetName(path.target));
    return names;
}

void force_divisor_sum_path(const std::string& name) {
    const auto names = divisor_sum_paths();
    const auto path = name.empty() ? names.begin() : std::find(names.begin(), names.end(), name);
    if (path == names.end())
        throw std::invalid_argument("no divisor-sum path named " + name);
    chosen.store(static_cast<std::size_t>(path - names.begin()), std::memory_order_relaxed);
}

std::string divisor_sum_path() {
    return hwy::TargetName(chosen_path().target);
}

void force_divisor_pool(PoolUse use) {
    pool_use.store(use, std::memory_order_relaxed);
}

} // namespace perfect
#endif
