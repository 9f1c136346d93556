// The one geometric type of the game: a plain two-component vector, held by value.
// Every position (level pixels, y downwards) and velocity (pixels per logic tick) is a Vec2f.
#pragma once

#include <cmath>

template <typename T> class Vec2 {
  public:
    T mx;
    T my;

    Vec2(T xx = 0, T yy = 0) : mx(xx), my(yy) {}
    Vec2(const Vec2& v) : mx(v.mx), my(v.my) {}

    Vec2& operator=(Vec2 v) {
        mx = v.mx;
        my = v.my;
        return *this;
    }
    Vec2& operator+=(Vec2 rhs) {
        mx += rhs.mx;
        my += rhs.my;
        return *this;
    }
    Vec2& operator-=(Vec2 rhs) {
        mx -= rhs.mx;
        my -= rhs.my;
        return *this;
    }
    Vec2& operator*=(T s) {
        mx *= s;
        my *= s;
        return *this;
    }
    // Division by zero follows the component type: infinities for floats.
    Vec2& operator/=(T s) {
        mx /= s;
        my /= s;
        return *this;
    }

    // Angle in radians, measured from the x axis towards y.
    void setPolar(T magnitude, T radians) {
        mx = magnitude * std::cos(radians);
        my = magnitude * std::sin(radians);
    }
    T x() const { return mx; }
    T y() const { return my; }
    T radians() const { return std::atan2(my, mx); }
    T magnitudeSquared() const { return mx * mx + my * my; }
    T magnitude() const { return std::sqrt(magnitudeSquared()); }
    // The zero vector stays zero.
    Vec2& normalize() {
        T m = magnitude();
        if (m != 0) {
            mx /= m;
            my /= m;
        }
        return *this;
    }
};

template <typename T> Vec2<T> operator+(Vec2<T> lhs, Vec2<T> rhs) {
    return lhs += rhs;
}
template <typename T> Vec2<T> operator-(Vec2<T> lhs, Vec2<T> rhs) {
    return lhs -= rhs;
}

typedef Vec2<float> Vec2f;
typedef Vec2<double> Vec2d;
typedef Vec2<int> Vec2i;
