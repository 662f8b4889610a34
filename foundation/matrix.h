// Small square matrices, stored column-major as OpenGL reads them: 2D transforms and shader uniforms.
#pragma once

#include <array>

#include "foundation/vector.h"

namespace Math::Matrix
{
    template <int N, typename T>
    struct mat
    {
        static_assert(N >= 2 && N <= 4);

        // Element (row r, column c) is at index c * N + r.
        std::array<T, N * N> elems{};

        // The identity.
        constexpr mat()
        {
            for (int i = 0; i < N; i++)
                (*this)(i, i) = T(1);
        }

        // From the elements in column-major order.
        constexpr explicit mat(const std::array<T, N * N> &elems) : elems(elems) {}

        [[nodiscard]] constexpr T &operator()(int row, int column) {return elems[column * N + row];}
        [[nodiscard]] constexpr const T &operator()(int row, int column) const {return elems[column * N + row];}

        [[nodiscard]] const T *data() const {return elems.data();}

        friend constexpr mat operator*(const mat &a, const mat &b)
        {
            mat ret(std::array<T, N * N>{});
            for (int r = 0; r < N; r++)
                for (int c = 0; c < N; c++)
                    for (int k = 0; k < N; k++)
                        ret(r, c) += a(r, k) * b(k, c);
            return ret;
        }

        friend constexpr bool operator==(const mat &, const mat &) = default;

        // The point p (one component fewer, an implicit 1 after it) through the affine transform: the last row is ignored.
        [[nodiscard]] constexpr Vector::vec<N - 1, T> TransformPoint(const Vector::vec<N - 1, T> &p) const requires(N >= 3)
        {
            Vector::vec<N - 1, T> ret;
            for (int r = 0; r < N - 1; r++)
            {
                ret[r] = (*this)(r, N - 1);
                for (int c = 0; c < N - 1; c++)
                    ret[r] += (*this)(r, c) * p[c];
            }
            return ret;
        }
    };
}

using fmat3 = Math::Matrix::mat<3, float>;
using fmat4 = Math::Matrix::mat<4, float>;
