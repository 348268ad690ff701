#pragma once
// The vector helpers of the transform's clones (private to core/dsp): lanes of W doubles, loads and
// stores in order and mirrored, and the merging of a last lane. Every helper is always inlined, so
// it is compiled for the clone that uses it.

// Vectors of doubles pass between always-inlined helpers only; no call crosses an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#define HARTLEY_INLINE inline __attribute__((always_inline))

// Lanes of W doubles: W = 1 is a plain double.
typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef double v8d __attribute__((vector_size(64)));
template <int W> struct lanes;
template <> struct lanes<1> {
    using type = double;
};
template <> struct lanes<2> {
    using type = v2d;
};
template <> struct lanes<4> {
    using type = v4d;
};
template <> struct lanes<8> {
    using type = v8d;
};

// p[0], p[1], ... in lanes 0, 1, ...
template <int W> HARTLEY_INLINE typename lanes<W>::type load(const double* p)
{
    typename lanes<W>::type v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
template <int W> HARTLEY_INLINE void store(double* p, const typename lanes<W>::type& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// p[0], p[-1], ... in lanes 0, 1, ...: the mirrored entries of W neighbouring steps.
template <int W> HARTLEY_INLINE typename lanes<W>::type loadrev(const double* p)
{
    if constexpr (W == 1) {
        return *p;
    } else if constexpr (W == 2) {
        const v2d v = load<2>(p - 1);
        return __builtin_shufflevector(v, v, 1, 0);
    } else if constexpr (W == 4) {
        const v4d v = load<4>(p - 3);
        return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    } else {
        const v8d v = load<8>(p - 7);
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    }
}
template <int W> HARTLEY_INLINE void storerev(double* p, const typename lanes<W>::type& v)
{
    if constexpr (W == 1)
        *p = v;
    else if constexpr (W == 2)
        store<2>(p - 1, __builtin_shufflevector(v, v, 1, 0));
    else if constexpr (W == 4)
        store<4>(p - 3, __builtin_shufflevector(v, v, 3, 2, 1, 0));
    else
        store<8>(p - 7, __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0));
}

// v with its last lane taken from keep (W = 1: keep itself).
template <int W>
HARTLEY_INLINE typename lanes<W>::type keeplast(const typename lanes<W>::type& v, const typename lanes<W>::type& keep)
{
    if constexpr (W == 1)
        return keep;
    else if constexpr (W == 2)
        return __builtin_shufflevector(v, keep, 0, 3);
    else if constexpr (W == 4)
        return __builtin_shufflevector(v, keep, 0, 1, 2, 7);
    else
        return __builtin_shufflevector(v, keep, 0, 1, 2, 3, 4, 5, 6, 15);
}
