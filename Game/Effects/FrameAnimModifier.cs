using VortaEngine;

namespace Ovx
{
    // Steps a node's texture rectangle through the frames of a sequence, at most one frame per
    // update.
    public class FrameAnimModifier : NodeModifier
    {
        /// One per node; made by the layer.
        public FrameSequence Sequence;
        /// Seconds since the last frame change.
        public float Elapsed;
        /// Seconds for one pass over all frames; 0 or below means the node's life.
        public float CycleTime;
        public bool RandomStart;
        public bool ForceRefresh = true;

        public FrameAnimModifier(FrameSequence sequence, float cycleTime, EffectNode node, bool randomStart) : base(node, kFrameAnim)
        {
            Sequence = sequence;
            CycleTime = cycleTime;
            RandomStart = randomStart;
            if (RandomStart)
                Sequence.FrameIndex = RandomStartFrame();
        }

        // Never the last frame: the upper bound is excluded.
        int RandomStartFrame()
        {
            return VortaEngine.Random.RangeInt(0, Sequence.FramePositions.Length - 1);
        }

        public override void Reset()
        {
            Elapsed = 0;
            ForceRefresh = true;
            Sequence.FrameIndex = 0;
            Sequence.LoopsDone = 0;
            if (RandomStart)
                Sequence.FrameIndex = RandomStartFrame();
        }

        public override void Update(float step)
        {
            Elapsed += step;
            float cycle = CycleTime;
            if (cycle <= 0)
                cycle = Node.LifeTime;
            float frameTime = cycle / Sequence.FramePositions.Length;
            if (Elapsed >= frameTime || ForceRefresh)
            {
                Vector2 origin = Vector2.zero;
                Vector2 size = Vector2.zero;
                // Once the loops are used up the node keeps showing the last frame it was given.
                if (Sequence.NextFrame(ref origin, ref size))
                {
                    int renderType = Node.Owner.RenderType;
                    if (renderType == 2 || renderType == 3)
                    {
                        // Cones and custom meshes take rectangles the other way up.
                        origin.y = 1 - origin.y;
                        size.y = -size.y;
                    }
                    Node.UVRectOrigin = origin;
                    Node.UVRectSize = size;
                }
                Elapsed -= frameTime;
            }
            ForceRefresh = false;
        }
    }
}
