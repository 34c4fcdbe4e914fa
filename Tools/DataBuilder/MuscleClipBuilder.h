#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

class AnimationClip;

// The curve records of a clip's description that are sampled at a fixed rate, in frames per
// second, by their list ("m_PositionCurves", "m_RotationCurves", "m_ScaleCurves",
// "m_FloatCurves") and index. One clip samples all of them at one rate.
using DenseCurveRates = std::map<std::pair<std::string, size_t>, float>;

// The most samples a clip's dense curves may hold (frames x curves), 16 MiB of floats.
constexpr long long kMostDenseSamples = 1 << 22;

// Gives a generic clip its muscle clip from its curves. Each transform curve is one binding of
// three (position, scale) or four (rotation) curves, each float curve and each object-reference
// curve one of one curve; a binding whose keys all hold one value becomes constants, a dense one
// samples from the clip's start to its stop, every other one streamed keys (one per Hermite
// segment, a held value after its last key, and a last block after the stop time). The clip's
// generic bindings name them in curve order (streamed, dense, constant); an object-reference
// curve's values are indices into the clip's reference table, which holds each object its keys
// name once. The motion curves of the animator ("MotionT.x" ... "MotionQ.w" on class 95) fill the
// motion part of the humanoid curve index and the motion start and stop transforms; in a humanoid
// clip every curve of the humanoid names fills its place of the index, and the start pose read from
// them at the clip's start gives the start and foot start transforms, the pose at the stop with it
// the delta pose (the stop carried onto the start). False, logged
// with `where`, for an object-reference curve no custom binding takes, dense curves of too many
// samples, or a block allocator without room.
bool BuildGenericMuscleClip(AnimationClip& clip, const DenseCurveRates& dense, const std::string& where);
