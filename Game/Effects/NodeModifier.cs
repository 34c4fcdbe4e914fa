using System.Runtime.CompilerServices;
using VortaEngine;

namespace Ovx
{
    // Changes one aspect of one effect node over the node's life. The node resets its modifiers
    // when it is reset and updates them, in list order, once per node update with the effect's
    // step.
    public class NodeModifier
    {
        public const int kRotation = 0;
        public const int kFrameAnim = 1;
        public const int kUVScroll = 2;
        public const int kScale = 3;
        public const int kColor = 4;
        public const int kGravity = 5;
        public const int kForceField = 6;
        public const int kAirflow = 7;
        public const int kSpeedChange = 8;
        public const int kVortex = 9;
        public const int kTurbulence = 10;
        public const int kDrag = 11;
        // Shorter vectors count as having no direction.
        public const float kNormalizeEpsilon = 0.00001f;

        public EffectNode Node;
        public int Kind;

        public NodeModifier(EffectNode node, int kind)
        {
            Node = node;
            Kind = kind;
        }

        // The modifier's strength: its magnitude, or its curve at the node's age. A curve mode
        // without a curve has no strength rather than failing every update. Inlined: every force
        // of every node asks it in every update.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        protected float Strength(bool useCurve, AnimationCurve curve, float magnitude)
        {
            return useCurve ? CurveStrength(curve) : magnitude;
        }

        float CurveStrength(AnimationCurve curve)
        {
            return curve != null ? curve.Evaluate(Node.ElapsedTime) : 0.0f;
        }

        public virtual void Reset()
        {
        }

        /// step: the effect's step in seconds.
        public virtual void Update(float step)
        {
        }
    }
}
