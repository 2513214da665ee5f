#pragma once
// Leaves the upper halves of the vector registers in use on the calling
// thread, as 256-bit code that does not clear them behind it does (the
// window's drawing, in libraries of the system). Written out: a compiler
// clears them on leaving any function of its own that used them.
inline void LeaveUpperVectorHalvesInUse() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx")) asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
#endif
}
