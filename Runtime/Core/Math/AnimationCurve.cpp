#include "Runtime/Core/Math/AnimationCurve.h"

template class AnimationCurveTpl<float>;
