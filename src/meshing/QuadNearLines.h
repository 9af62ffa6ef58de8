// Whether the lines through a face's far sides all lie farther from a vertex
// than a distance: the test by which the forward move limit and the level
// smoothing pass by the faces that cannot hold a move back. Asked for every
// face round every smoothed vertex, so the quad's three lines go two at a
// time through SSE2, with the same double operations in the same order as
// the one-line test (no contraction: packed products and sums round as the
// scalar ones), so the same answer to the bit.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Sartorine {

// A point in double and a distance squared from it.
struct QuadPointNear {
    double x, y, beyond2;

    // Whether the whole line through a and b lies farther from the point
    // than the distance, in double on the float positions; false when a and
    // b nearly meet.
    bool LineFarther(const float a[2], const float b[2]) const
    {
        const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1];
        const double length2 = ux * ux + uy * uy;
        if (!(length2 > 1e-6)) return false;
        const double cross = ux * (y - a[1]) - uy * (x - a[0]);
        return cross * cross > beyond2 * length2;
    }

    // LineFarther(a0, b0) && LineFarther(a1, b1).
    bool LinesFarther(const float a0[2], const float b0[2], const float a1[2],
                      const float b1[2]) const
    {
#if defined(__SSE2__)
        const auto load = [](const float p[2]) {
            return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
        };
        const __m128d p = _mm_set_pd(y, x);
        const __m128d A0 = load(a0), A1 = load(a1);
        // (ux, uy) and (x - a.x, y - a.y) of each line, then lane k for line k.
        const __m128d u0 = _mm_sub_pd(load(b0), A0), u1 = _mm_sub_pd(load(b1), A1);
        const __m128d w0 = _mm_sub_pd(p, A0), w1 = _mm_sub_pd(p, A1);
        const __m128d ux = _mm_unpacklo_pd(u0, u1), uy = _mm_unpackhi_pd(u0, u1);
        const __m128d wx = _mm_unpacklo_pd(w0, w1), wy = _mm_unpackhi_pd(w0, w1);
        const __m128d length2 = _mm_add_pd(_mm_mul_pd(ux, ux), _mm_mul_pd(uy, uy));
        const __m128d cross = _mm_sub_pd(_mm_mul_pd(ux, wy), _mm_mul_pd(uy, wx));
        const __m128d farther = _mm_and_pd(
            _mm_cmpgt_pd(length2, _mm_set1_pd(1e-6)),
            _mm_cmpgt_pd(_mm_mul_pd(cross, cross), _mm_mul_pd(_mm_set1_pd(beyond2), length2)));
        return _mm_movemask_pd(farther) == 3;
#else
        return LineFarther(a0, b0) && LineFarther(a1, b1);
#endif
    }

    // Whether no forward limit of corner 0 of the face (0, k1, k2) or, with
    // k3, (0, k1, k2, k3) can come within the distance: every limit lies on
    // the line of a far side or of the diagonal k1-k3.
    bool TriangleFarther(const float k1[2], const float k2[2]) const { return LineFarther(k1, k2); }
    bool QuadFarther(const float k1[2], const float k2[2], const float k3[2]) const
    {
        return LinesFarther(k1, k3, k1, k2) && LineFarther(k2, k3);
    }
};

} // namespace Sartorine
