using VortaEngine;

namespace Ovx
{
    // A table of texture rectangles and a cursor that steps through them, looping a limited or
    // unlimited number of times, optionally back and forth.
    public class FrameSequence
    {
        public Vector2[] FramePositions;
        public Vector2[] FrameSizes;
        public int FrameIndex;
        public int Step = 1;
        public int LoopsDone;
        public int MaxLoops;
        public bool PingPong;

        public bool NextFrame(out Vector2 origin, out Vector2 size)
        {
            origin = Vector2.zero;
            size = Vector2.zero;
            return false;
        }

        public Vector2[] BuildGrid(float originX, float originY, float frameWidth, float frameHeight, int columns, int rows, int count)
        {
            return FramePositions;
        }
    }
}
