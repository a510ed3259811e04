// Trial division a vector at a time. x86 has no vector integer division, so each lane divides in
// float through a reciprocal estimate and then proves the quotient with an exact integer product.
// Highway compiles this file once per instruction set and picks the widest at run time.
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

#include "search/divisor_sum.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

HWY_BEFORE_NAMESPACE();
namespace divisor_sum_kernel::HWY_NAMESPACE {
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

const char* PathName() {
    return hwy::TargetName(HWY_TARGET);
}

} // namespace divisor_sum_kernel::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace divisor_sum_kernel {
HWY_EXPORT(DivisorSum);
HWY_EXPORT(PathName);

struct Path {
    std::string name;
    std::int64_t target;
};

// The CPU's own paths, looked up on first use: forcing one goes through here, so that is
// before any is forced.
const std::vector<Path>& cpu_paths() {
    static const std::vector<Path> paths = [] {
        std::vector<Path> found;
        for (const std::int64_t target : hwy::SupportedAndGeneratedTargets())
            found.push_back({hwy::TargetName(target), target});
        return found;
    }();
    return paths;
}

std::int64_t target_named(const std::string& name) {
    const auto& paths = cpu_paths();
    const auto path = std::find_if(paths.begin(), paths.end(),
                                   [&](const Path& candidate) { return candidate.name == name; });
    if (path == paths.end())
        throw std::invalid_argument("no divisor-sum path named " + name);
    return path->target;
}
} // namespace divisor_sum_kernel
using namespace divisor_sum_kernel; // HWY_DYNAMIC_DISPATCH takes unqualified names

std::int64_t divisor_sum(std::int32_t value, std::int32_t first, std::int32_t last) {
    return HWY_DYNAMIC_DISPATCH(DivisorSum)(value, first, last);
}

std::vector<std::string> divisor_sum_paths() {
    std::vector<std::string> names;
    for (const Path& path : cpu_paths())
        names.push_back(path.name);
    return names;
}

void force_divisor_sum_path(const std::string& name) {
    hwy::SetSupportedTargetsForTest(name.empty() ? 0 : target_named(name));
}

std::string divisor_sum_path() {
    return HWY_DYNAMIC_DISPATCH(PathName)();
}
#endif
