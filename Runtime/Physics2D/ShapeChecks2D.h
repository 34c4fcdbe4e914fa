#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>

#include <vector>

// Box2D asserts (and so ends the process) on shapes it cannot use. These checks answer, with
// Box2D's own arithmetic, whether a shape would pass, so that a bad shape is left out instead.

// How far from the origin the 2-D world handles coordinates: Box2D's distance and impact solvers
// square and multiply them, and beyond this their products overflow a float.
constexpr float kWorldExtent = 1e6F;
// Whether a point lies within the range the 2-D world handles (|p| at most kWorldExtent).
bool PointWithinWorld(float x, float y);
// The area Box2D computes for a convex polygon, and whether it is above its epsilon.
bool PolygonAreaIsValid(const b2Vec2* vertices, int count);
// The convex polygon b2PolygonShape::Set would make of 3 to 8 points (welded, gift-wrapped),
// in its order; false (out untouched) where Set would assert.
bool ConvexHullForPolygon(const b2Vec2* points, int count, std::vector<b2Vec2>& out);
// False for a massive shape whose inertia about its own centre is lost in rounding next to its
// inertia about the body origin (Box2D asserts that the centred inertia stays positive).
bool ShapeMassIsSafe(const b2Shape& shape);
// Whether two shapes are of one type with the same geometry, value for value.
bool SameShape(const b2Shape& a, const b2Shape& b);
