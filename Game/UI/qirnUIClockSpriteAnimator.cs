using System.Runtime.CompilerServices;
using VortaEngine;

// A sprite animator advanced by the UI clock instead of the game's scaled frame time, so that
// its clips keep playing at real-time speed while the game is paused and ignore the time scale.
public class qirnUIClockSpriteAnimator : qirnSpriteAnimator
{
    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    protected override void Update()
    {
        UpdateAnimation(qirnUIClock.FrameTime);
    }
}
