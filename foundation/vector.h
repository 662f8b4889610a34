// Small fixed-size vectors for cells, positions, sizes and colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>
#include <type_traits>

#include <fmt/ostream.h>

namespace Math::Vector
{
    // Only sizes 2, 3 and 4 are specialised, so any other N fails as an incomplete type.
    template <int N, typename T> struct vec_storage;
    template <typename T> struct vec_storage<2, T> {T x{}, y{};};
    template <typename T> struct vec_storage<3, T> {T x{}, y{}, z{};};
    template <typename T> struct vec_storage<4, T> {T x{}, y{}, z{}, w{};};

    // A vector of N components (2 to 4) named x, y, z, w.
    template <int N, typename T>
    struct vec : vec_storage<N, T>
    {
        static_assert(N >= 2 && N <= 4);
        using type = T;
        static constexpr int size = N;

        constexpr vec() = default;
        // Fills every component, so ivec2(3) is [3,3]. It is explicit so that a scalar never
        // silently becomes a vector.
        constexpr explicit vec(T all)
        {
            for (int i = 0; i < N; i++)
                (*this)[i] = all;
        }
        constexpr vec(T x, T y) requires(N == 2) : vec_storage<N, T>{x, y} {}
        constexpr vec(T x, T y, T z) requires(N == 3) : vec_storage<N, T>{x, y, z} {}
        constexpr vec(T x, T y, T z, T w) requires(N == 4) : vec_storage<N, T>{x, y, z, w} {}

        // Any index other than 0 to N-2 selects the last component.
        constexpr T &operator[](int i)
        {
            if constexpr (N == 2) return i == 0 ? this->x : this->y;
            else if constexpr (N == 3) return i == 0 ? this->x : i == 1 ? this->y : this->z;
            else return i == 0 ? this->x : i == 1 ? this->y : i == 2 ? this->z : this->w;
        }
        // Uses the non-const overload and hands its reference back as const.
        constexpr const T &operator[](int i) const {return const_cast<vec &>(*this)[i];}

        // Component-wise conversion to another element type (a plain cast, truncating toward zero for floats).
        template <typename U>
        [[nodiscard]] constexpr vec<N, U> to() const
        {
            vec<N, U> ret;
            for (int i = 0; i < N; i++)
                ret[i] = U((*this)[i]);
            return ret;
        }

        [[nodiscard]] constexpr T sum() const {T ret{}; for (int i = 0; i < N; i++) ret += (*this)[i]; return ret;}
        // Starts at 1, so lvec2(3, 4).prod() is 12, a cell count for a size.
        [[nodiscard]] constexpr T prod() const {T ret = T(1); for (int i = 0; i < N; i++) ret *= (*this)[i]; return ret;}
        [[nodiscard]] constexpr T len_sq() const {T ret{}; for (int i = 0; i < N; i++) ret += (*this)[i] * (*this)[i]; return ret;}
        // For integer T, std::sqrt returns a double.
        [[nodiscard]] auto len() const {return std::sqrt(len_sq());}
        [[nodiscard]] constexpr T min() const {T ret = (*this)[0]; for (int i = 1; i < N; i++) if ((*this)[i] < ret) ret = (*this)[i]; return ret;}
        [[nodiscard]] constexpr T max() const {T ret = (*this)[0]; for (int i = 1; i < N; i++) if ((*this)[i] > ret) ret = (*this)[i]; return ret;}

        // Only == is used, so a NaN component makes two vectors unequal; C++20 derives != from
        // this.
        friend constexpr bool operator==(const vec &a, const vec &b)
        {
            for (int i = 0; i < N; i++)
                if (!(a[i] == b[i]))
                    return false;
            return true;
        }

        friend constexpr vec operator-(const vec &a)
        {
            vec ret;
            for (int i = 0; i < N; i++)
                ret[i] = -a[i];
            return ret;
        }

        friend std::ostream &operator<<(std::ostream &stream, const vec &v)
        {
            stream << '[';
            for (int i = 0; i < N; i++)
            {
                if (i > 0)
                    stream << ',';
                // One-byte integers are printed as numbers rather than characters, so a byte
                // colour prints as [255,0,0,255].
                if constexpr (sizeof(T) == 1 && std::is_integral_v<T>)
                    stream << int(v[i]);
                else
                    stream << v[i];
            }
            return stream << ']';
        }
    };

    // std::type_identity_t keeps the scalar out of deduction, so T comes from the vector alone and
    // fvec2 * 2 converts the 2 to float. The compound forms assign the result of the binary
    // operator.
    #define DELVINGER_VEC_OPERATOR(op) \
        template <int N, typename T> constexpr vec<N, T> operator op(const vec<N, T> &a, const vec<N, T> &b) \
        {vec<N, T> r; for (int i = 0; i < N; i++) r[i] = a[i] op b[i]; return r;} \
        template <int N, typename T> constexpr vec<N, T> operator op(const vec<N, T> &a, std::type_identity_t<T> b) \
        {vec<N, T> r; for (int i = 0; i < N; i++) r[i] = a[i] op b; return r;} \
        template <int N, typename T> constexpr vec<N, T> operator op(std::type_identity_t<T> a, const vec<N, T> &b) \
        {vec<N, T> r; for (int i = 0; i < N; i++) r[i] = a op b[i]; return r;} \
        template <int N, typename T> constexpr vec<N, T> &operator op##=(vec<N, T> &a, const vec<N, T> &b) {return a = a op b;} \
        template <int N, typename T> constexpr vec<N, T> &operator op##=(vec<N, T> &a, std::type_identity_t<T> b) {return a = a op b;}
    DELVINGER_VEC_OPERATOR(+)
    DELVINGER_VEC_OPERATOR(-)
    DELVINGER_VEC_OPERATOR(*)
    DELVINGER_VEC_OPERATOR(/)
    #undef DELVINGER_VEC_OPERATOR

    // Integer division rounding toward negative infinity, component-wise (world pixels to cells).
    template <int N, typename T> requires std::is_integral_v<T>
    [[nodiscard]] constexpr vec<N, T> div_floor(const vec<N, T> &a, T b)
    {
        vec<N, T> r;
        for (int i = 0; i < N; i++)
            r[i] = a[i] / b - ((a[i] % b != 0) && ((a[i] < 0) != (b < 0)));
        return r;
    }

    // Component-wise rounding toward negative infinity of a float vector to integers.
    template <typename I, int N, typename F> requires std::is_floating_point_v<F>
    [[nodiscard]] vec<N, I> floor_to(const vec<N, F> &a)
    {
        vec<N, I> r;
        // Flooring before the cast turns -0.5 into -1; a cast alone would truncate it to 0.
        for (int i = 0; i < N; i++)
            r[i] = I(std::floor(a[i]));
        return r;
    }

    template <typename T> using vec2 = vec<2, T>;
    template <typename T> using vec3 = vec<3, T>;
    template <typename T> using vec4 = vec<4, T>;
}

using ivec2 = Math::Vector::vec<2, int>;
using ivec3 = Math::Vector::vec<3, int>;
using ivec4 = Math::Vector::vec<4, int>;
using lvec2 = Math::Vector::vec<2, std::int64_t>;
using fvec2 = Math::Vector::vec<2, float>;
using fvec3 = Math::Vector::vec<3, float>;
using fvec4 = Math::Vector::vec<4, float>;

// Reuses operator<< so fmt prints vectors in the same [x,y] form, as in error messages that
// include a size.
template <int N, typename T>
struct fmt::formatter<Math::Vector::vec<N, T>> : fmt::ostream_formatter {};
