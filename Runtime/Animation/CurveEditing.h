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

// The same slope rule for a rotation curve, per component.
void RecalculateSplineSlope(AnimationCurveQuaternion& curve, int index, float bias);

// The key at time t on the segment left -> right: its Hermite value and slope (both slopes the
// same), or an end's value with zero slopes when t lies outside the segment by more than a
// hundred-thousandth of its span. Stepped components keep left's value with an infinite slope
// (for rotations the whole value as soon as one component steps).
template <typename T>
KeyframeTpl<T> SplitSegmentKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t);

// Puts consecutive keys on one hemisphere (the first compared with the last) and recomputes
// every slope.
void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuaternion& curve);

// Writes component (0 x, 1 y, 2 z, 3 w) of the compound curve from the float curve: keys are
// added where the float curve has keys the compound one lacks, then every key's component takes
// the float curve's value and slopes at its time. Component 0 also copies the wrap modes.
void SetVector3CurveComponent(const AnimationCurve& source, int component, AnimationCurveVector3& destination);
void SetQuaternionCurveComponent(const AnimationCurve& source, int component, AnimationCurveQuaternion& destination);
