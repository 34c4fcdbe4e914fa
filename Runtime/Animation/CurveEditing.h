#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"

// Editing rules for float curves, as scripts reach them: automatic tangents, moving a key
// without two keys sharing a time, restoring time order. Each one invalidates the curve's
// caches after changing keys.

// Both slopes of key index from its neighbours; bias 0 averages the two sides, 1 takes only the
// incoming side, -1 only the outgoing one. 0 <= index < key count. Nothing changes with fewer
// than two keys.
void RecalculateSplineSlope(AnimationCurve& curve, int index, float bias);

void SmoothTangents(AnimationCurve& curve, int index, float weight);

// Inserts (time, value) and smooths it and its neighbours; -1, and no change, when a key has
// exactly that time.
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);

// Replaces key index by key at its place in time order; a new time within 0.00001 of a key
// around it keeps the old time instead. The slopes are kept as given. -1 when a key already has
// the final time: the curve is then left as it was. 0 <= index < key count.
int MoveCurveKey(AnimationCurve& curve, int index, const Keyframe& key);

// Ascending time; keys of equal time are all kept, in no particular order.
void SortCurveKeys(AnimationCurve& curve);
