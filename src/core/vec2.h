// The one geometric type of the game: a plain two-component vector, held by value.
// Every position (level pixels, y downwards) and velocity (pixels per logic tick) is a Vec2f.
#pragma once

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
