using System;
using System.Runtime.CompilerServices;
using VortaEngine;

public enum qirnClipWrapMode
{
    Repeat = 0,
    RepeatFromFrame = 1,
    PlayOnce = 2,
    BackAndForth = 3,
    RandomStill = 4,
    RandomStartRepeat = 5,
    StillFrame = 6,
}

[Flags]
public enum qirnAnimatorStateFlags
{
    Playing = 1,
    Paused = 2,
}

public delegate void qirnClipFinishedHandler(qirnSpriteAnimator animator, qirnSpriteAnimationClip clip);
public delegate void qirnFrameEventHandler(qirnSpriteAnimator animator, qirnSpriteAnimationClip clip, int frame);

// One frame of a clip: a sprite of an atlas, and the event reaching it raises.
[Serializable]
public class qirnSpriteAnimationFrame
{
    public qirnSpriteAtlas atlas;
    public string eventText = "";
    public int spriteId;
    public bool raisesEvent;
    public int eventNumber;
    public float eventValue;

    public void CopyFrom(qirnSpriteAnimationFrame frame)
    {
        CopyFrom(frame, true);
    }

    public void CopyFrom(qirnSpriteAnimationFrame frame, bool withEvent)
    {
        atlas = frame.atlas;
        spriteId = frame.spriteId;
        if (withEvent)
            CopyEventFrom(frame);
    }

    public void CopyEventFrom(qirnSpriteAnimationFrame frame)
    {
        raisesEvent = frame.raisesEvent;
        eventText = frame.eventText;
        eventNumber = frame.eventNumber;
        eventValue = frame.eventValue;
    }

    public void ClearEvent()
    {
        raisesEvent = false;
        eventNumber = 0;
        eventValue = 0;
        eventText = "";
    }
}

// A named list of frames, its rate in frames per second and how time maps to frames.
[Serializable]
public class qirnSpriteAnimationClip
{
    public string name = "unnamed";
    public qirnSpriteAnimationFrame[] frames;
    public float fps = 30.0f;
    public int loopStartFrame;
    public qirnClipWrapMode wrapMode = qirnClipWrapMode.Repeat;

    public qirnSpriteAnimationClip()
    {
    }

    public qirnSpriteAnimationClip(qirnSpriteAnimationClip clip)
    {
        CopyFrom(clip);
    }

    // A deep copy; a still-frame clip keeps only its first frame.
    public void CopyFrom(qirnSpriteAnimationClip clip)
    {
        name = clip.name;
        if (clip.frames == null)
        {
            frames = null;
        }
        else
        {
            frames = new qirnSpriteAnimationFrame[clip.frames.Length];
            for (int i = 0; i < frames.Length; ++i)
            {
                if (clip.frames[i] == null)
                    continue;
                frames[i] = new qirnSpriteAnimationFrame();
                frames[i].CopyFrom(clip.frames[i], true);
            }
        }
        fps = clip.fps;
        loopStartFrame = clip.loopStartFrame;
        wrapMode = clip.wrapMode;
        if (wrapMode == qirnClipWrapMode.StillFrame && frames != null && frames.Length > 1)
        {
            frames = new[] { frames[0] };
            Debug.LogErrorMessage("Clip \"" + name + "\" shows a still frame; only its first frame is kept");
        }
    }

    public void Clear()
    {
        name = "";
        frames = new qirnSpriteAnimationFrame[0];
        fps = 30;
        loopStartFrame = 0;
        wrapMode = qirnClipWrapMode.Repeat;
    }

    public bool IsEmpty
    {
        get { return name.Length == 0 || frames == null || frames.Length == 0; }
    }

    public qirnSpriteAnimationFrame GetFrame(int index)
    {
        return frames[index];
    }
}

// The clips of a scene; a clip's id is its index.
public class qirnSpriteAnimationClipLibrary : MonoBehaviour
{
    public qirnSpriteAnimationClip[] clips;

    public qirnSpriteAnimationClip GetClipByName(string name)
    {
        if (clips != null)
            foreach (qirnSpriteAnimationClip clip in clips)
                if (clip != null && clip.name == name)
                    return clip;
        return null;
    }

    public qirnSpriteAnimationClip ClipAt(int id)
    {
        if (clips == null || id < 0 || id >= clips.Length || clips[id] == null || clips[id].IsEmpty)
            return null;
        return clips[id];
    }

    public int IndexOfClip(string name)
    {
        if (clips != null)
            for (int i = 0; i < clips.Length; ++i)
                if (clips[i] != null && clips[i].name == name)
                    return i;
        return -1;
    }

    public int IndexOfClipObject(qirnSpriteAnimationClip clip)
    {
        if (clips != null)
            for (int i = 0; i < clips.Length; ++i)
                if (ReferenceEquals(clips[i], clip))
                    return i;
        return -1;
    }

    public qirnSpriteAnimationClip FirstPlayableClip
    {
        get
        {
            if (clips != null)
                foreach (qirnSpriteAnimationClip clip in clips)
                    if (clip != null && !clip.IsEmpty && clip.frames[0] != null && clip.frames[0].atlas &&
                        clip.frames[0].spriteId != -1)
                        return clip;
            return null;
        }
    }
}

// Plays clips on the sprite of its game object: every frame it advances the clip time (in
// frames), shows the frame the wrap mode picks, raises the events of the frames it passed and,
// at the end of a play-once clip, the completion callback. A clip whose frames give no period
// (none at all, one frame back and forth, a loop start past the end) logs an error naming the
// clip, shows frame 0 when there is one, and stops.
public class qirnSpriteAnimator : MonoBehaviour
{
    public qirnSpriteAnimationClipLibrary library;
    [NonSerialized] public qirnSpriteAnimationClip currentClip;
    public qirnClipFinishedHandler onClipFinished;
    public qirnFrameEventHandler onFrameEvent;
    [NonSerialized] public qirnBaseSprite cachedSprite;
    public int startClipId;
    public bool playOnStart;
    /// The clip clock, in frames; never below 0. Kept in double precision: a float stops
    /// advancing (or advances in whole frames) after days of play.
    [NonSerialized] public double clipTime;
    [NonSerialized] public float clipRate = -1.0f;
    [NonSerialized] public int lastFrame = -1;
    [NonSerialized] public qirnAnimatorStateFlags state;

    static qirnAnimatorStateFlags sharedFlags;

    public qirnSpriteAnimationClipLibrary Library
    {
        get { return library; }
        set { library = value; }
    }

    public int StartClipId
    {
        get { return startClipId; }
        set { startClipId = value; }
    }

    public qirnSpriteAnimationClip StartClip
    {
        get { return ClipAt(startClipId); }
    }

    public qirnSpriteAnimationClip ClipAt(int id)
    {
        return library == null ? null : library.ClipAt(id);
    }

    public qirnSpriteAnimationClip GetClipByName(string name)
    {
        if (library == null)
        {
            Debug.LogErrorMessage(gameObject.name + " has no clip library to find clip \"" + name + "\" in");
            return null;
        }
        qirnSpriteAnimationClip clip = library.GetClipByName(name);
        if (clip == null)
            Debug.LogErrorMessage("Clip \"" + name + "\" is not in the clip library of " + gameObject.name);
        return clip;
    }

    public qirnSpriteAnimationClip LookupClip(string name)
    {
        return library ? library.GetClipByName(name) : null;
    }

    public int FindClipId(string name)
    {
        return library ? library.IndexOfClip(name) : -1;
    }

    public void Play()
    {
        if (currentClip == null)
            currentClip = StartClip;
        PlayClip(currentClip);
    }

    public void Play(string name)
    {
        PlayClip(GetClipByName(name));
    }

    public void PlayClip(qirnSpriteAnimationClip clip)
    {
        PlayClipAtTime(clip, 0, NoFpsOverride);
    }

    public void PlayAtTime(float seconds)
    {
        if (currentClip == null)
            currentClip = StartClip;
        PlayClipAtTime(currentClip, seconds);
    }

    public void PlayAtTime(string name, float seconds)
    {
        qirnSpriteAnimationClip clip = LookupClip(name);
        if (clip != null)
            PlayClipAtTime(clip, seconds);
        else
            ReportMissingClip(name);
    }

    public void PlayClipAtTime(qirnSpriteAnimationClip clip, float seconds)
    {
        PlayClipAtTime(clip, seconds, NoFpsOverride);
    }

    public void PlayClipAtTime(qirnSpriteAnimationClip clip, float startSeconds, float fpsOverride)
    {
        if (clip == null)
        {
            Debug.LogErrorMessage(gameObject.name + " was asked to play no clip");
            FinishClip();
            state &= ~qirnAnimatorStateFlags.Playing;
            return;
        }
        float rate = fpsOverride > 0 ? fpsOverride : clip.fps;
        if (startSeconds == 0 && IsPlaying(clip))
        {
            clipRate = rate;
            return;
        }
        state |= qirnAnimatorStateFlags.Playing;
        currentClip = clip;
        clipRate = rate;
        int n = clip.frames == null ? 0 : clip.frames.Length;
        if (clip.wrapMode == qirnClipWrapMode.StillFrame || clip.frames == null)
        {
            JumpToTime(clip, 0);
            state &= ~qirnAnimatorStateFlags.Playing;
        }
        else if (!HasPeriod(clip))
        {
            Debug.LogErrorMessage("Clip \"" + clip.name + "\" of " + gameObject.name +
                                  " has no frames to cycle through; it is stopped");
            JumpToTime(clip, 0);
            state &= ~qirnAnimatorStateFlags.Playing;
        }
        else if (clip.wrapMode == qirnClipWrapMode.RandomStill || clip.wrapMode == qirnClipWrapMode.RandomStartRepeat)
        {
            int r = VortaEngine.Random.RangeInt(0, n);
            JumpToTime(clip, r);
            if (clip.wrapMode == qirnClipWrapMode.RandomStill)
            {
                lastFrame = -1;
                state &= ~qirnAnimatorStateFlags.Playing;
            }
        }
        else
        {
            // A start before the clip's beginning (or not a number) starts it at its beginning.
            double t = (double)startSeconds * clipRate;
            if (!(t > 0))
                t = 0;
            if (clip.wrapMode == qirnClipWrapMode.PlayOnce && t >= (double)clipRate * n)
            {
                JumpToTime(clip, n - 1);
                state &= ~qirnAnimatorStateFlags.Playing;
            }
            else
            {
                JumpToTime(clip, t);
                clipTime = t;
            }
        }
    }

    // Whether the clip's wrap mode has a period of at least one frame.
    static bool HasPeriod(qirnSpriteAnimationClip clip)
    {
        int n = clip.frames == null ? 0 : clip.frames.Length;
        if (n == 0)
            return false;
        if (clip.wrapMode == qirnClipWrapMode.BackAndForth)
            return n > 1;
        if (clip.wrapMode == qirnClipWrapMode.RepeatFromFrame)
            return clip.loopStartFrame < n && clip.loopStartFrame >= 0;
        return true;
    }

    public void PlayStartingAtFrame(int frame)
    {
        if (currentClip == null)
            currentClip = StartClip;
        PlayClipStartingAtFrame(currentClip, frame);
    }

    public void PlayStartingAtFrame(string name, int frame)
    {
        PlayClipStartingAtFrame(GetClipByName(name), frame);
    }

    public void PlayClipStartingAtFrame(qirnSpriteAnimationClip clip, int frame)
    {
        PlayClipAtTime(clip, clip == null ? 0 : (frame + 0.001f) / clip.fps);
    }

    public void Stop()
    {
        state &= ~qirnAnimatorStateFlags.Playing;
    }

    public void StopAndShowFirstFrame()
    {
        if (currentClip != null && currentClip.frames != null && currentClip.frames.Length > 0)
            SetSprite(currentClip.frames[0].atlas, currentClip.frames[0].spriteId);
        state &= ~qirnAnimatorStateFlags.Playing;
    }

    public bool Playing
    {
        get { return (state & qirnAnimatorStateFlags.Playing) != 0; }
    }

    public bool IsPlaying(string name)
    {
        return Playing && currentClip != null && currentClip.name == name;
    }

    public bool IsPlaying(qirnSpriteAnimationClip clip)
    {
        return Playing && currentClip != null && ReferenceEquals(currentClip, clip);
    }

    public bool Paused
    {
        get { return (state & qirnAnimatorStateFlags.Paused) != 0; }
        set
        {
            if (value)
                state |= qirnAnimatorStateFlags.Paused;
            else
                state &= ~qirnAnimatorStateFlags.Paused;
        }
    }

    public void Pause()
    {
        Paused = true;
    }

    public void Resume()
    {
        Paused = false;
    }

    public static bool AllPaused
    {
        get { return sharedFlags == qirnAnimatorStateFlags.Paused; }
        set { sharedFlags = value ? qirnAnimatorStateFlags.Paused : 0; }
    }

    public qirnSpriteAnimationClip CurrentClip
    {
        get { return currentClip; }
    }

    public float TimeInClip
    {
        get { return (float)(clipRate > 0 ? clipTime / clipRate : currentClip != null ? clipTime / currentClip.fps : 0); }
    }

    public float ClipRate
    {
        get { return clipRate; }
        set
        {
            if (currentClip != null)
                clipRate = value > 0 ? value : currentClip.fps;
        }
    }

    public static float NoFpsOverride
    {
        get { return 0.0f; }
    }

    public void SetFrame(int frame)
    {
        SetFrame(frame, true);
    }

    // Shows a frame of the current clip without changing the playing state or the time; a
    // negative number counts back from the end.
    public void SetFrame(int frame, bool raiseEvent)
    {
        if (currentClip == null)
            currentClip = StartClip;
        if (currentClip == null || currentClip.frames == null)
            return;
        int n = currentClip.frames.Length;
        if (n == 0)
            return;
        int f = ((frame % n) + n) % n;
        ShowFrame(f);
        if (raiseEvent && frame >= 0)
            RaiseFrameEvents(f - 1, f, 1);
    }

    // The frame the clip time falls on.
    public int CurrentFrame
    {
        get
        {
            int n = FrameCount;
            if (n == 0)
                return 0;
            long i = FrameIndex(clipTime);
            int s = currentClip.loopStartFrame;
            switch (currentClip.wrapMode)
            {
            case qirnClipWrapMode.Repeat:
            case qirnClipWrapMode.RandomStartRepeat:
                return Wrap(i, n);
            case qirnClipWrapMode.RepeatFromFrame:
                if (i < s || s < 0 || s >= n)
                    return (int)Math.Min(i, n - 1);
                return s + Wrap(i - s, n - s);
            case qirnClipWrapMode.PlayOnce:
                return (int)Math.Min(i, n - 1);
            case qirnClipWrapMode.BackAndForth:
                {
                    if (n == 1)
                        return 0;
                    int f = Wrap(i, 2 * n - 2);
                    return f >= n ? 2 * n - 2 - f : f;
                }
            default:
                Debug.LogErrorMessage("Clip \"" + currentClip.name + "\" shows a random or still frame");
                return Wrap(i, n);
            }
        }
    }

    int FrameCount
    {
        get { return currentClip == null || currentClip.frames == null ? 0 : currentClip.frames.Length; }
    }

    // A remainder kept in 0 .. period - 1.
    static int Wrap(long value, int period)
    {
        long r = value % period;
        return (int)(r < 0 ? r + period : r);
    }

    // The frame a clip time falls on: its whole part, 0 for times below 0 (or not a number), and
    // held at a bound no clock reaches for times beyond any frame count.
    static long FrameIndex(double t)
    {
        return t > 0 ? (t < 4e18 ? (long)t : 4000000000000000000L) : 0;
    }

    public void UpdateAnimation(float seconds)
    {
        if ((state | sharedFlags) != qirnAnimatorStateFlags.Playing)
            return;
        clipTime += (double)seconds * clipRate;
        if (!(clipTime > 0))
            clipTime = 0;
        int n = FrameCount;
        if (n == 0 || !HasPeriod(currentClip))
            return;
        int prev = lastFrame;
        long i = FrameIndex(clipTime);
        switch (currentClip.wrapMode)
        {
        case qirnClipWrapMode.Repeat:
        case qirnClipWrapMode.RandomStartRepeat:
            {
                int f = Wrap(i, n);
                ShowFrame(f);
                if (f < prev)
                {
                    RaiseFrameEvents(prev, n - 1, 1);
                    RaiseFrameEvents(-1, f, 1);
                }
                else
                {
                    RaiseFrameEvents(prev, f, 1);
                }
                break;
            }
        case qirnClipWrapMode.RepeatFromFrame:
            {
                int s = currentClip.loopStartFrame;
                if (i < s)
                {
                    ShowFrame((int)i);
                    RaiseFrameEvents(prev, (int)i, 1);
                    break;
                }
                int f = s + Wrap(i - s, n - s);
                ShowFrame(f);
                if (prev < s)
                {
                    RaiseFrameEvents(prev, s - 1, 1);
                    RaiseFrameEvents(s - 1, f, 1);
                }
                else if (f < prev)
                {
                    RaiseFrameEvents(prev, n - 1, 1);
                    RaiseFrameEvents(s - 1, f, 1);
                }
                else
                {
                    RaiseFrameEvents(prev, f, 1);
                }
                break;
            }
        case qirnClipWrapMode.PlayOnce:
            if (i >= n)
            {
                ShowFrame(n - 1);
                state &= ~qirnAnimatorStateFlags.Playing;
                RaiseFrameEvents(prev, n - 1, 1);
                FinishClip();
            }
            else
            {
                ShowFrame((int)i);
                RaiseFrameEvents(prev, (int)i, 1);
            }
            break;
        case qirnClipWrapMode.BackAndForth:
            {
                int f = Wrap(i, 2 * n - 2);
                int step = 1;
                if (f >= n)
                {
                    f = 2 * n - 2 - f;
                    step = -1;
                }
                if (f < prev)
                    step = -1;
                ShowFrame(f);
                RaiseFrameEvents(prev, f, step);
                break;
            }
        }
    }

    void ShowFrame(int index)
    {
        if (index == lastFrame)
            return;
        qirnSpriteAnimationFrame frame = currentClip.frames[index];
        SetSprite(frame.atlas, frame.spriteId);
        lastFrame = index;
    }

    void JumpToTime(qirnSpriteAnimationClip clip, double t)
    {
        clipTime = t;
        int n = clip.frames == null ? 0 : clip.frames.Length;
        if (n == 0)
            return;
        int f = Wrap(FrameIndex(t), n);
        qirnSpriteAnimationFrame frame = clip.frames[f];
        SetSprite(frame.atlas, frame.spriteId);
        if (frame.raisesEvent && onFrameEvent != null)
            onFrameEvent(this, clip, f);
        lastFrame = f;
    }

    // The events of the frames after start up to and including last, walking by step; a walk
    // that cannot reach last in its direction stops at the end of the frame array.
    void RaiseFrameEvents(int start, int last, int step)
    {
        if (onFrameEvent == null || start == last)
            return;
        qirnSpriteAnimationFrame[] frames = currentClip.frames;
        qirnSpriteAnimationClip clip = currentClip;
        for (int k = start + step; k >= 0 && k < frames.Length; k += step)
        {
            if (frames[k] != null && frames[k].raisesEvent && onFrameEvent != null)
                onFrameEvent(this, clip, k);
            if (k == last)
                break;
        }
    }

    void FinishClip()
    {
        lastFrame = -1;
        if (onClipFinished != null)
            onClipFinished(this, currentClip);
    }

    public virtual void SetSprite(qirnSpriteAtlas atlas, int spriteId)
    {
        qirnBaseSprite sprite = Sprite;
        if (sprite != null)
            sprite.SetSprite(atlas, spriteId);
    }

    public virtual qirnBaseSprite Sprite
    {
        get
        {
            if (cachedSprite == null)
            {
                cachedSprite = GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
                if (cachedSprite == null)
                    Debug.LogErrorMessage(gameObject.name + " has no sprite to animate");
            }
            return cachedSprite;
        }
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    protected virtual void Update()
    {
        UpdateAnimation(Time.deltaTime);
    }

    void OnEnable()
    {
        if (Sprite == null)
            enabled = false;
    }

    void Start()
    {
        if (playOnStart)
            PlayClip(StartClip);
    }

    public static qirnSpriteAnimator AttachTo(GameObject gameObject, qirnSpriteAnimationClipLibrary library, int clipId)
    {
        qirnSpriteAnimator animator = gameObject.AddComponentOfType(typeof(qirnSpriteAnimator)) as qirnSpriteAnimator;
        animator.library = library;
        qirnSpriteAnimationFrame first = library.clips[clipId].frames[0];
        animator.SetSprite(first.atlas, first.spriteId);
        return animator;
    }

    public static void ReportMissingClip(string name)
    {
        Debug.LogErrorMessage("No clip named \"" + name + "\"");
    }

    public static void ReportMissingClipId(int id)
    {
        Debug.LogErrorMessage("No clip with id " + id);
    }
}
