// Writes the fixed-seed cases the managed math types are checked against, with GLM's answers.
// One line per case: family, the input floats, ";", the expected floats, ";", the absolute
// tolerance for every expected value. Floats are written as their 32-bit patterns in hex so
// that nothing is lost in text.
//
// GLM evaluates in single precision; the managed code keeps double intermediates and rounds at
// each store. The two therefore differ by the rounding of GLM's intermediates, which is bounded
// by (number of roundings) x 2^-24 x (sum of the absolute values of the terms). Each family's
// tolerance below is that bound, or for the non-polynomial families the stated relative bound.

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kCasesPerFamily = 1000;
constexpr double kUnit = 1.0 / 16777216.0; // 2^-24, half a float step at 1

std::mt19937 g_Random(20261217);

float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g_Random); }
glm::vec3 RandomVector(float range) { return glm::vec3(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)); }

glm::quat RandomRotation()
{
    glm::vec3 axis;
    do
        axis = RandomVector(1.0f);
    while (glm::length(axis) < 0.1f);
    return glm::angleAxis(Uniform(-3.14159f, 3.14159f), glm::normalize(axis));
}

struct Case
{
    std::vector<float> inputs;
    std::vector<float> outputs;
    double tolerance = 0.0;
};

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

void Write(FILE* file, const char* family, const Case& c)
{
    std::fprintf(file, "%s", family);
    for (float f : c.inputs)
        std::fprintf(file, " %08x", Bits(f));
    std::fprintf(file, " ;");
    for (float f : c.outputs)
        std::fprintf(file, " %08x", Bits(f));
    std::fprintf(file, " ; %.9g\n", c.tolerance);
}

void Push(std::vector<float>& to, const glm::vec1& v) { to.push_back(v.x); }
void Push(std::vector<float>& to, const glm::vec3& v) { to.insert(to.end(), {v.x, v.y, v.z}); }
// Quaternions as the managed type stores them: x, y, z, w.
void Push(std::vector<float>& to, const glm::quat& q) { to.insert(to.end(), {q.x, q.y, q.z, q.w}); }
// Matrices column by column, the managed layout and GLM's.
void Push(std::vector<float>& to, const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            to.push_back(m[c][r]);
}

// The inputs a and b, the expected result and its tolerance.
template <class A, class B, class R>
Case Binary(const A& a, const B& b, const R& result, double tolerance)
{
    Case c;
    Push(c.inputs, a);
    Push(c.inputs, b);
    Push(c.outputs, result);
    c.tolerance = tolerance;
    return c;
}

double MaxAbs(const std::vector<float>& values)
{
    double m = 0.0;
    for (float f : values)
        m = std::max(m, std::fabs(static_cast<double>(f)));
    return m;
}

glm::mat4 Trs(const glm::vec3& t, const glm::quat& q, const glm::vec3& s)
{
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
}

// The engine's Euler order: z first, then x, then y.
glm::quat FromEuler(const glm::vec3& e)
{
    return glm::angleAxis(e.y, glm::vec3(0, 1, 0)) * glm::angleAxis(e.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(e.z, glm::vec3(0, 0, 1));
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }

    for (int i = 0; i < kCasesPerFamily; ++i)
    {
        glm::vec3 a = RandomVector(10.0f), b = RandomVector(10.0f);
        // A single rounding on either side: exact.
        Write(file, "v3add", Binary(a, b, a + b, 0.0));

        // Two products and a difference per component: three roundings in GLM.
        double s = 0.0;
        for (int k = 0; k < 3; ++k)
            s = std::max(s, static_cast<double>(std::fabs(a[(k + 1) % 3] * b[(k + 2) % 3]) + std::fabs(a[(k + 2) % 3] * b[(k + 1) % 3])));
        Write(file, "v3cross", Binary(a, b, glm::cross(a, b), 4.0 * kUnit * s));

        // Three products and two sums: five roundings.
        Write(file, "v3dot", Binary(a, b, glm::vec1(glm::dot(a, b)),
                                    6.0 * kUnit * (std::fabs(a.x * b.x) + std::fabs(a.y * b.y) + std::fabs(a.z * b.z))));

        // A unit result: the sum of squares, the square root and the division, a few steps at 1.
        Case normalized;
        Push(normalized.inputs, a);
        Push(normalized.outputs, glm::normalize(a));
        normalized.tolerance = 8.0 * kUnit;
        Write(file, "v3normalize", normalized);
    }

    for (int i = 0; i < kCasesPerFamily; ++i)
    {
        glm::quat p = RandomRotation(), q = RandomRotation();
        glm::vec3 v = RandomVector(10.0f);

        // Four products and three sums per component of unit quaternions (terms at most 1 each).
        Write(file, "quatmul", Binary(p, q, p * q, 8.0 * kUnit * 4.0));

        // Different formulas for the same rotation: both within a few roundings of |v| each.
        Write(file, "quatrotate", Binary(p, v, p * v, 24.0 * kUnit * std::max(1.0f, glm::length(v))));

        // Euler angles to a rotation, in the engine's order. Half angles, sines and cosines and
        // two products of unit quaternions: relative 1e-6.
        glm::vec3 euler(Uniform(-3.14f, 3.14f), Uniform(-3.14f, 3.14f), Uniform(-3.14f, 3.14f));
        Case fromEuler;
        Push(fromEuler.inputs, euler);
        Push(fromEuler.outputs, FromEuler(euler));
        fromEuler.tolerance = 1e-6;
        Write(file, "fromeuler", fromEuler);

        // And back: the rotation GLM builds from angles with x away from the poles (the read
        // back flips to its degenerate branch within about 2.6 degrees of them) gives those
        // angles in [0, 2pi). asin's slope 1/cos x, at most 5.8 at 80 degrees, amplifies the
        // rounding of the matrix element: 2e-5 radians.
        glm::vec3 tame(Uniform(-1.39f, 1.39f), Uniform(-3.14f, 3.14f), Uniform(-3.14f, 3.14f));
        Case toEuler;
        Push(toEuler.inputs, FromEuler(tame));
        for (int k = 0; k < 3; ++k)
        {
            float angle = tame[k];
            if (angle < -0.0001f)
                angle += 2.0f * 3.1415927f;
            toEuler.outputs.push_back(angle);
        }
        toEuler.tolerance = 2e-5;
        Write(file, "toeuler", toEuler);

        // Look rotation: z along the view, x = up x z, y = z x x, left-handed as GLM's LH form.
        // Views kept at least 10 degrees from up. A rotation and its negation are the same, so
        // the comparison takes the nearer sign; the matrix to quaternion step costs a few steps.
        glm::vec3 view, up;
        do
        {
            view = RandomVector(5.0f);
            up = RandomVector(5.0f);
        } while (glm::length(view) < 0.1f || glm::length(up) < 0.1f ||
                 std::fabs(glm::dot(glm::normalize(view), glm::normalize(up))) > 0.98f);
        Write(file, "lookrotation", Binary(view, up, glm::quatLookAtLH(glm::normalize(view), up), 4e-6));

        // Slerp takes the shorter way, and within 18 degrees (a dot of 0.95 or more) the engine
        // interpolates linearly and normalises; GLM is asked for the same formula there. The
        // division by sin(angle) >= 0.31 triples the roundings: 4e-6.
        float t = Uniform(0.0f, 1.0f);
        glm::quat to = q;
        if (i % 4 == 0)
            to = glm::normalize(p * glm::angleAxis(Uniform(-0.6f, 0.6f), glm::normalize(RandomVector(1.0f) + glm::vec3(0, 0, 2))));
        Case slerp;
        Push(slerp.inputs, p);
        Push(slerp.inputs, to);
        slerp.inputs.push_back(t);
        glm::quat shorter = glm::dot(p, to) < 0.0f ? -to : to;
        glm::quat expected = glm::dot(p, shorter) < 0.95f ? glm::mix(p, shorter, t) : glm::normalize(glm::lerp(p, shorter, t));
        Push(slerp.outputs, expected);
        slerp.tolerance = 4e-6;
        Write(file, "slerp", slerp);
    }

    for (int i = 0; i < kCasesPerFamily; ++i)
    {
        glm::mat4 a, b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                a[c][r] = Uniform(-4.0f, 4.0f);
                b[c][r] = Uniform(-4.0f, 4.0f);
            }
        // Four products and three sums per element, terms at most 16: 8 roundings of 64.
        Write(file, "mat4mul", Binary(a, b, a * b, 8.0 * kUnit * 64.0));

        // TRS: the rotation matrix of a unit quaternion, scaled columns, the translation.
        glm::vec3 t = RandomVector(10.0f);
        glm::quat q = RandomRotation();
        glm::vec3 s(Uniform(0.5f, 2.0f), Uniform(0.5f, 2.0f), Uniform(0.5f, 2.0f));
        Case trs;
        Push(trs.inputs, t);
        Push(trs.inputs, q);
        Push(trs.inputs, s);
        Push(trs.outputs, Trs(t, q, s));
        trs.tolerance = 16.0 * kUnit * 2.0;
        Write(file, "trs", trs);

        // Inverse of a well-conditioned matrix: a TRS (scales 0.5..2) plus entries up to 0.1
        // everywhere, bottom row included, so the general path is taken. The condition number
        // stays below about 20, so elimination and GLM's cofactors agree to about
        // 20 x 16 roundings relative to the largest element of the inverse: 2e-5 of it.
        glm::mat4 m = Trs(RandomVector(3.0f), q, s);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                m[c][r] += Uniform(-0.1f, 0.1f);
        Case inverse;
        Push(inverse.inputs, m);
        Push(inverse.outputs, glm::inverse(m));
        inverse.tolerance = 2e-5 * std::max(1.0, MaxAbs(inverse.outputs));
        Write(file, "mat4inverse", inverse);

        // Perspective from a vertical field of view in degrees (GLM takes radians), the
        // -1..1 depth range of both. The cotangent of the half angle loses at most about
        // 3 float steps relative for fields of view of 10 to 120 degrees; 1e-5 relative.
        float fov = Uniform(10.0f, 120.0f), aspect = Uniform(0.5f, 2.5f), zNear = Uniform(0.01f, 1.0f),
              zFar = Uniform(10.0f, 1000.0f);
        Case perspective;
        perspective.inputs = {fov, aspect, zNear, zFar};
        Push(perspective.outputs, glm::perspective(glm::radians(fov), aspect, zNear, zFar));
        perspective.tolerance = 1e-5 * MaxAbs(perspective.outputs);
        Write(file, "perspective", perspective);

        // Orthographic: one division per element, a sum and a difference before it.
        float left = Uniform(-10.0f, -1.0f), right = Uniform(1.0f, 10.0f), bottom = Uniform(-10.0f, -1.0f),
              top = Uniform(1.0f, 10.0f), oNear = Uniform(-5.0f, 0.5f), oFar = Uniform(1.0f, 100.0f);
        Case ortho;
        ortho.inputs = {left, right, bottom, top, oNear, oFar};
        Push(ortho.outputs, glm::ortho(left, right, bottom, top, oNear, oFar));
        ortho.tolerance = 6.0 * kUnit * std::max(1.0, MaxAbs(ortho.outputs)) * 4.0;
        Write(file, "ortho", ortho);

        // The affine point transform, terms up to 2 x 10.
        glm::vec3 point = RandomVector(10.0f);
        glm::mat4 placed = Trs(t, q, s);
        Write(file, "point3x4", Binary(placed, point, glm::vec3(placed * glm::vec4(point, 1.0f)), 8.0 * kUnit * (3.0 * 20.0 + 10.0)));
    }

    if (std::fclose(file) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
