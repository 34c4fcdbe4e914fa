using VortaEngine;

/// Plays a special clip of its fish's body every interval and returns the body to its default
/// clip after one run of it.
public class FishIdleClip : MonoBehaviour
{
    /// The special clip, by its name in the body's clip library; each prefab names its own, as
    /// the bodies share no special clip.
    public string clipName = "";
    public Fish fish;
    /// Seconds of default clip between two special clips.
    public float interval = 15;
    /// The animator's default clip id at start.
    public int savedDefault;
    public bool specialPlaying;
    /// Seconds in the current phase.
    public float timer;
    /// Seconds of one run of the special clip: its frame count over its frame rate.
    public float specialDuration;
    qirnSpriteAnimator body;
    // Set once the special clip was found; without it the behaviour does nothing.
    bool hasSpecialClip;

    void Start()
    {
        fish = (Fish)GetComponent(typeof(Fish));
        if (fish == null)
            return;
        body = fish.ShowBody();
        if (body == null)
            return;
        savedDefault = body.StartClipId;
        int index = body.library != null ? body.library.IndexOfClip(clipName) : -1;
        qirnSpriteAnimationClip special = index >= 0 ? body.library.clips[index] : null;
        if (special == null || special.frames == null || special.frames.Length == 0 || !(special.fps > 0))
        {
            Debug.LogWarningMessage(name + ": the body has no playable clip \"" + clipName + "\"; it plays no idle clip");
            return;
        }
        specialDuration = special.frames.Length / special.fps;
        hasSpecialClip = true;
    }

    void Update()
    {
        if (!hasSpecialClip || body == null)
            return;
        if (specialPlaying)
        {
            if (timer > specialDuration)
            {
                timer = 0;
                specialPlaying = false;
                PlayDefault();
            }
        }
        else if (timer > interval)
        {
            timer = 0;
            specialPlaying = true;
            body.PlayAtTime(clipName, 0);
        }
        timer += Time.deltaTime;
    }

    void OnDisable()
    {
        if (FishGameManager.Quitting || fish == null || body == null)
            return;
        PlayDefault();
    }

    void PlayDefault()
    {
        body.StartClipId = savedDefault;
        body.PlayClipAtTime(body.StartClip, 0);
    }
}
