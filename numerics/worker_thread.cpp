#include "numerics/worker_thread.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>

namespace {

// CPUID leaf 1, ECX: the processor has AVX and the system saves its
// registers (OSXSAVE); vzeroupper is defined only then.
bool HasAvx() {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    return (c & bit_AVX) && (c & bit_OSXSAVE);
}

// CPUID leaf 13, subleaf 1, EAX bit 2: XGETBV with ECX = 1 reports which
// state components are in use.
bool ReportsStateInUse() {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!HasAvx() || __get_cpuid_max(0, nullptr) < 13) return false;
    __cpuid_count(13, 1, a, b, c, d);
    return (a & 4u) != 0;
}

}  // namespace

void ClearUpperVectorHalves() {
    static const bool avx = HasAvx();
    if (avx) asm volatile("vzeroupper" ::: "memory");
}

bool UpperVectorHalvesInUse() {
    static const bool known = ReportsStateInUse();
    if (!known) return false;
    unsigned int inUse = 0, high = 0;
    asm volatile("xgetbv" : "=a"(inUse), "=d"(high) : "c"(1));
    // State component 2: the upper halves of the 256-bit registers.
    return (inUse & 4u) != 0;
}

#else

void ClearUpperVectorHalves() {}

bool UpperVectorHalvesInUse() {
    return false;
}

#endif
