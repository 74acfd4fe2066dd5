/*
 * Value types for 2D layout and transforms: points, sizes, insets and rectangles, a 2D affine
 * transform and a 4x4 transform. Rect's edge accessors order the corners even for negative sizes,
 * and its tests treat edges as half-open. Both transforms compose with concat(first, second), and
 * the translated/scaled/rotated helpers place the new step before the existing transform.
 * makeAffine and affine() move a 2D transform into and out of the 4x4 layout.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace platform {

// Points, sizes and rectangles in points, y growing downwards, as on the phone.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Min and max are taken over both edges, so a negative width still gives an ordered span:
    // Rect(10, 0, -4, 5) runs from x 6 to 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // Zero or negative width or height counts as empty, which also covers rects an inset has
    // turned inside out.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Half-open, as the phone's CGRectContainsPoint.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Strict comparisons, so rects that only share an edge do not meet: (0,0,10,10) and (10,0,5,5)
    // fail at 10 < 10. An empty rect never intersects anything.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Moves each side in by dx or dy: (0,0,10,10).insetBy(2,3) gives (2,3,6,4). Insetting by more
    // than half the size leaves a negative, empty size.
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    bool operator==(const Rect&) const = default;
};

// A 2D affine transform (the phone's CGAffineTransform): x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // `t1` then `t2` (CGAffineTransformConcat(t1, t2)).
    static AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2) {
        // Row-vector product of the two matrices, so t1 acts first: translation (5,0) then scale 2
        // maps (0,0) to (5,0) and then (10,0), giving tx = 5*2 = 10.
        return {t1.a * t2.a + t1.b * t2.c,   t1.a * t2.b + t1.b * t2.d,
                t1.c * t2.a + t1.d * t2.c,   t1.c * t2.b + t1.d * t2.d,
                t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
    }
    // The phone's CGAffineTransformTranslate/Scale/Rotate: the new step applies before this one.
    AffineTransform translated(double x, double y) const { return concat(makeTranslation(x, y), *this); }
    // As with translated, the argument's step runs first: makeTranslation(5,0).scaled(2,2) maps
    // (1,0) to (2,0) and then to (7,0).
    AffineTransform scaled(double sx, double sy) const { return concat(makeScale(sx, sy), *this); }
    AffineTransform rotated(double radians) const { return concat(makeRotation(radians), *this); }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Exact test of the determinant against zero; a nearly singular matrix still counts as
    // invertible.
    bool invertible() const { return a * d - b * c != 0; }
    // Closed-form inverse of the 2x2 part with the translation carried back: translation (3,4) has
    // det 1 and inverts to tx -3, ty -4. A singular transform comes back unchanged, so check
    // invertible() first.
    AffineTransform inverted() const {
        double det = a * d - b * c;
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    bool operator==(const AffineTransform&) const = default;
};

// A 3D transform (the phone's CATransform3D), row-vector convention: p' = p * M. The helpers keep
// the platform's order: Translate(t, ...) applies the translation before t.
struct Transform3D {
    // Rows of the matrix; the fourth row m41..m43 holds the translation because points multiply
    // from the left.
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static Transform3D identity() { return {}; }
    static Transform3D makeTranslation(double tx, double ty, double tz) {
        Transform3D t;
        t.m41 = tx;
        t.m42 = ty;
        t.m43 = tz;
        return t;
    }
    static Transform3D makeScale(double sx, double sy, double sz) {
        Transform3D t;
        t.m11 = sx;
        t.m22 = sy;
        t.m33 = sz;
        return t;
    }
    static Transform3D makeRotation(double radians, double x, double y, double z);
    // Places the 2D coefficients where affine() reads them back, so makeAffine(t).affine() == t.
    static Transform3D makeAffine(const AffineTransform& a) {
        Transform3D t;
        t.m11 = a.a;
        t.m12 = a.b;
        t.m21 = a.c;
        t.m22 = a.d;
        t.m41 = a.tx;
        t.m42 = a.ty;
        return t;
    }
    // a then b (CATransform3DConcat(a, b)).
    static Transform3D concat(const Transform3D& a, const Transform3D& b);
    static Transform3D translate(const Transform3D& t, double tx, double ty, double tz) {
        return concat(makeTranslation(tx, ty, tz), t);
    }
    static Transform3D scale(const Transform3D& t, double sx, double sy, double sz) {
        return concat(makeScale(sx, sy, sz), t);
    }
    static Transform3D rotate(const Transform3D& t, double radians, double x, double y, double z) {
        return concat(makeRotation(radians, x, y, z), t);
    }
    bool isIdentity() const { return *this == Transform3D{}; }
    // True only when the z row and column and the perspective column equal the identity's, so the
    // matrix does only 2D work.
    bool isAffine() const {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
               m43 == 0 && m44 == 1;
    }
    // The 2D part (what a flat renderer or hit test uses).
    AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }
    bool operator==(const Transform3D&) const = default;
};

// Plain 4x4 product R = A * B; with row vectors p * A * B, a acts first.
inline Transform3D Transform3D::concat(const Transform3D& a, const Transform3D& b) {
    const double A[4][4] = {{a.m11, a.m12, a.m13, a.m14}, {a.m21, a.m22, a.m23, a.m24},
                            {a.m31, a.m32, a.m33, a.m34}, {a.m41, a.m42, a.m43, a.m44}};
    const double B[4][4] = {{b.m11, b.m12, b.m13, b.m14}, {b.m21, b.m22, b.m23, b.m24},
                            {b.m31, b.m32, b.m33, b.m34}, {b.m41, b.m42, b.m43, b.m44}};
    double R[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) R[i][j] += A[i][k] * B[k][j];
    return {R[0][0], R[0][1], R[0][2], R[0][3], R[1][0], R[1][1], R[1][2], R[1][3],
            R[2][0], R[2][1], R[2][2], R[2][3], R[3][0], R[3][1], R[3][2], R[3][3]};
}

// Rotation about the axis (x, y, z), normalized first; a zero-length axis gives the identity.
// About z by pi/2, m11 = 0 and m12 = 1, so (1,0,0) becomes (0,1,0), the same turn makeRotation
// gives in 2D.
inline Transform3D Transform3D::makeRotation(double radians, double x, double y, double z) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) return {};
    x /= len;
    y /= len;
    z /= len;
    double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    Transform3D r;
    r.m11 = t * x * x + c;
    r.m12 = t * x * y + z * s;
    r.m13 = t * x * z - y * s;
    r.m21 = t * x * y - z * s;
    r.m22 = t * y * y + c;
    r.m23 = t * y * z + x * s;
    r.m31 = t * x * z + y * s;
    r.m32 = t * y * z - x * s;
    r.m33 = t * z * z + c;
    return r;
}

}  // namespace platform
