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

class AnimationClip;

// The same rule for a curve whose last key repeats its first at the end of a loop: the
// neighbours wrap around (first key's previous is key n - 2, last key's next is key 1).
template <typename T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int index, float bias);

// The key nearest the time; on a tie the earlier one.
template <typename T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time);

// Replaces the destination's keys by the source's between start and end (clamped to its keys),
// the ends split off the segments or taken from keys within 0.001 s, times shifted by -start.
// False, with the destination untouched, for fewer than 2 keys or a cut shorter than 0.001 s.
template <typename T>
bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);

// Closes the curve with a copy of its first key at the time.
template <typename T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time);
void FixLoopFrameContinuity(AnimationCurveQuaternion& curve);

// Appends to the destination one record for each transform and float curve of the source that
// can be cut between the two times (in either order), clamped at both ends and, with
// addLoopFrame, closed one source frame after the cut's length.
void CopyClipSegment(AnimationClip& source, AnimationClip& destination, float time1, float time2, bool addLoopFrame);
