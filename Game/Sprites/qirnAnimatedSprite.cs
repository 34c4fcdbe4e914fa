using System;
using VortaEngine;

public delegate void qirnAnimatedSpriteFinishedHandler(qirnAnimatedSprite sprite, int clipId);
public delegate void qirnAnimatedSpriteFrameHandler(qirnAnimatedSprite sprite, qirnSpriteAnimationClip clip,
                                                    qirnSpriteAnimationFrame frame, int frameIndex);

// The older animated sprite: a quad sprite that owns an animator and forwards its animation
// interface to it.
public class qirnAnimatedSprite : qirnQuadSprite
{
    [NonSerialized] public qirnSpriteAnimator animator;
    public qirnSpriteAnimationClipLibrary library;
    public qirnAnimatedSpriteFinishedHandler onClipFinished;
    public qirnAnimatedSpriteFrameHandler onFrameEvent;
    public int clipId;
    public bool playOnStart;
    public bool createBoxCollider;

    public override bool WantsBoxCollider()
    {
        return createBoxCollider;
    }

    public qirnSpriteAnimator Animator
    {
        get
        {
            EnsureAnimator();
            return animator;
        }
    }

    void EnsureAnimator()
    {
        if (animator != null)
            return;
        animator = GetComponent(typeof(qirnSpriteAnimator)) as qirnSpriteAnimator;
        if (animator != null)
            return;
        animator = gameObject.AddComponentOfType(typeof(qirnSpriteAnimator)) as qirnSpriteAnimator;
        animator.library = library;
        animator.startClipId = clipId;
        animator.playOnStart = playOnStart;
    }

    void Start()
    {
        EnsureAnimator();
    }

    void OnEnable()
    {
        Animator.onClipFinished = RelayClipFinished;
        Animator.onFrameEvent = RelayFrameEvent;
    }

    void OnDisable()
    {
        if (animator != null)
        {
            animator.onClipFinished = null;
            animator.onFrameEvent = null;
        }
    }

    void RelayClipFinished(qirnSpriteAnimator source, qirnSpriteAnimationClip clip)
    {
        if (onClipFinished == null)
            return;
        qirnSpriteAnimationClipLibrary clips = source.library;
        int index = clips != null && clips.clips != null ? clips.IndexOfClipObject(clip) : -1;
        onClipFinished(this, index);
    }

    void RelayFrameEvent(qirnSpriteAnimator source, qirnSpriteAnimationClip clip, int frameIndex)
    {
        if (onFrameEvent != null)
            onFrameEvent(this, clip, clip.frames[frameIndex], frameIndex);
    }

    public qirnSpriteAnimationClipLibrary Library
    {
        get { return Animator.Library; }
        set { Animator.Library = value; }
    }

    public int ClipId
    {
        get { return Animator.StartClipId; }
        set { Animator.StartClipId = value; }
    }

    public static bool AllPaused
    {
        get { return qirnSpriteAnimator.AllPaused; }
        set { qirnSpriteAnimator.AllPaused = value; }
    }

    public bool Paused
    {
        get { return Animator.Paused; }
        set { Animator.Paused = value; }
    }

    public void Play()
    {
        qirnSpriteAnimationClip start = Animator.StartClip;
        if (start != null)
            Animator.PlayClip(start);
    }

    public void PlayAtTime(float seconds)
    {
        qirnSpriteAnimationClip start = Animator.StartClip;
        if (start != null)
            Animator.PlayClipAtTime(start, seconds);
    }

    public void PlayStartingAtFrame(int frame)
    {
        qirnSpriteAnimationClip start = Animator.StartClip;
        if (start != null)
            Animator.PlayClipStartingAtFrame(start, frame);
    }

    public void Play(string name) { Animator.Play(name); }
    public void PlayStartingAtFrame(string name, int frame) { Animator.PlayStartingAtFrame(name, frame); }
    public void PlayAtTime(string name, float seconds) { Animator.PlayAtTime(name, seconds); }
    public void PlayClipAtTime(qirnSpriteAnimationClip clip, float seconds) { Animator.PlayClipAtTime(clip, seconds); }

    public void PlayClipAtTime(qirnSpriteAnimationClip clip, float seconds, float fpsOverride)
    {
        Animator.PlayClipAtTime(clip, seconds, fpsOverride);
    }

    public qirnSpriteAnimationClip CurrentClip { get { return Animator.CurrentClip; } }
    public float TimeInClip { get { return Animator.TimeInClip; } }

    public float ClipRate
    {
        get { return Animator.ClipRate; }
        set { Animator.ClipRate = value; }
    }

    public void Stop() { Animator.Stop(); }
    public void StopAndShowFirstFrame() { Animator.StopAndShowFirstFrame(); }
    public bool Playing { get { return Animator.Playing; } }
    public bool IsPlaying(qirnSpriteAnimationClip clip) { return Animator.IsPlaying(clip); }
    public int FindClipId(string name) { return Animator.FindClipId(name); }
    public qirnSpriteAnimationClip LookupClip(string name) { return Animator.LookupClip(name); }
    public void Pause() { Animator.Pause(); }
    public void Resume() { Animator.Resume(); }
    public void SetFrame(int frame) { Animator.SetFrame(frame); }
    public void SetFrame(int frame, bool raiseEvent) { Animator.SetFrame(frame, raiseEvent); }
    public void UpdateAnimation(float seconds) { Animator.UpdateAnimation(seconds); }

    public static float NoFpsOverride
    {
        get { return 0.0f; }
    }

    public static qirnAnimatedSprite AttachTo(GameObject gameObject, qirnSpriteAnimationClipLibrary library, int clipId)
    {
        qirnAnimatedSprite sprite = gameObject.AddComponentOfType(typeof(qirnAnimatedSprite)) as qirnAnimatedSprite;
        qirnSpriteAnimationFrame first = library.clips[clipId].frames[0];
        sprite.SetSprite(first.atlas, first.spriteId);
        // The animator was made when the sprite was enabled, before the library was known.
        sprite.library = library;
        sprite.Library = library;
        return sprite;
    }
}
