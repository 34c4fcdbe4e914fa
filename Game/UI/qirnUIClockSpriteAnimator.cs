using VortaEngine;

// A sprite animator advanced by the UI clock instead of the game's scaled frame time, so that
// its clips keep playing at real-time speed while the game is paused and ignore the time scale.
public class qirnUIClockSpriteAnimator : qirnSpriteAnimator
{
    protected override void Update()
    {
        UpdateAnimation(qirnUIClock.FrameTime);
    }
}
