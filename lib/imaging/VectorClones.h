#pragma once
// The hot image loops are built twice, for plain x86-64 and for AVX2; the
// loader picks the one the processor runs (GCC and clang function clones), so
// one binary is fast on new machines and still runs on old ones. The clones'
// resolvers run before ThreadSanitizer is set up, so its builds go without.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VAROLIB_NO_CLONES 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VAROLIB_NO_CLONES 1
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(VAROLIB_NO_CLONES)
#define VAROLIB_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VAROLIB_VECTOR_CLONES
#endif
