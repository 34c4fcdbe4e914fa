using VortaEngine;

// Plays an animator's default clip and, after every stretch of idle time, its special clip once,
// then the default clip again.
public class IdleClipCycler : MonoBehaviour
{
    public string specialClipName = "";
    /// The animator's start clip, remembered by Start.
    public qirnSpriteAnimationClip defaultClip;
    public qirnSpriteAnimator animator;
    /// Seconds of the default clip between two specials.
    public float idleTime = 15.0F;
    public bool specialPlaying;
    public float elapsed;
    /// Seconds: the special clip's frames over its frame rate.
    public float specialClipLength;

    qirnSpriteAnimationClip specialClip;

    void Start()
    {
        animator = (qirnSpriteAnimator)GetComponent(typeof(qirnSpriteAnimator));
        if (animator == null)
            return;
        defaultClip = animator.StartClip;
        animator.PlayClip(defaultClip);
        specialClip = animator.GetClipByName(specialClipName);
        if (specialClip != null && specialClip.frames != null && specialClip.fps > 0)
            specialClipLength = specialClip.frames.Length / specialClip.fps;
        else
            Debug.LogWarningMessage(name + ": the animator has no playable clip named '" + specialClipName + "'; only the default clip plays.");
    }

    void Update()
    {
        if (animator == null || specialClip == null)
            return;
        elapsed += Time.deltaTime;
        if (!specialPlaying && elapsed > idleTime)
        {
            elapsed = 0;
            specialPlaying = true;
            animator.PlayClipAtTime(specialClip, 0);
        }
        else if (specialPlaying && elapsed > specialClipLength)
        {
            elapsed = 0;
            specialPlaying = false;
            animator.PlayClipAtTime(defaultClip, 0);
        }
    }

    /// Restarts the default clip and the idle time, unless the manager suppresses it.
    public void ResetCycle()
    {
        if (FishGameManager.SuppressIdleReset || animator == null)
            return;
        elapsed = 0;
        specialPlaying = false;
        animator.PlayClipAtTime(defaultClip, 0);
    }
}
