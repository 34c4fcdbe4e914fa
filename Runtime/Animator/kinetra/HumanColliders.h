#pragma once

#include "Runtime/Animator/kinetra/Human.h"

// The collision volumes and joint limits of a humanoid's body bones, built once with the human's
// axes from the global reference pose.
namespace kinetra::human
{
// Gives every mapped body bone, in bone order, the next of the human's constructed colliders (and
// its index in m_ColliderIndex): a box in the bone's axes frame sized from the bone's length and
// the shoulder and hip widths, with its shape, motion codes and limits (degrees). Unmapped bones
// keep -1. The human must hold at least as many colliders as it maps body bones.
void BuildHumanColliders(Human& human, const skeleton::SkeletonPose& global);
} // namespace kinetra::human
