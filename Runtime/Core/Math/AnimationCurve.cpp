/*
 * Instantiates the curve template here for its three value types.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
