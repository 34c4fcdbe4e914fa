using VortaEngine;

/// Sits beside a growing fish part and plays a named clip on its fish's body each time the part
/// eats; whenever a clip of the body completes, the body goes back to its default clip while the
/// fish lives.
public class FishClipTrigger : MonoBehaviour
{
    /// The clip an eat plays, by its name in the body's clip library.
    public string clipName = "";
    /// The body's default clip, taken at start.
    public qirnSpriteAnimationClip savedClip;
    /// The part's fish.
    public Fish fish;
    /// Replay the clip from its start even when it is already playing.
    public bool restart;
    GrowingFish part;
    qirnSpriteAnimator listenedBody;

    void Start()
    {
        part = (GrowingFish)GetComponent(typeof(GrowingFish));
        fish = part != null ? part.owner : null;
        if (fish == null)
        {
            // The part finds its fish when it starts, which may come after this start.
            Transform parent = transform.parent;
            fish = parent != null ? (Fish)parent.GetComponent(typeof(Fish)) : null;
        }
        if (fish == null)
        {
            Debug.LogErrorMessage(name + ": a fish clip trigger needs a fish as its parent; it plays nothing");
            return;
        }
        qirnSpriteAnimator body = fish.ShowBody();
        if (body != null)
        {
            body.onClipFinished += OnClipCompleted;
            listenedBody = body;
            savedClip = body.StartClip;
            body.PlayClip(savedClip);
        }
        if (part != null)
            part.eatenEvent += OnPartEvent;
    }

    void OnDestroy()
    {
        if (part != null)
            part.eatenEvent -= OnPartEvent;
        if (listenedBody != null)
            listenedBody.onClipFinished -= OnClipCompleted;
    }

    /// The part's event: its first argument is the fish that plays the clip.
    public void OnPartEvent(Fish eater, Fish prey)
    {
        qirnSpriteAnimator body = eater != null ? eater.ShowBody() : null;
        if (body == null)
            return;
        if (!body.IsPlaying(clipName))
        {
            body.Play(clipName);
        }
        else if (restart)
        {
            // A clip already playing goes on where it is unless it is stopped first.
            body.Stop();
            body.Play(clipName);
        }
    }

    public void OnClipCompleted(qirnSpriteAnimator animator, qirnSpriteAnimationClip clip)
    {
        if (fish == null || !fish.Alive)
            return;
        qirnSpriteAnimator body = fish.ShowBody();
        if (body != null)
            body.PlayClipAtTime(savedClip, 0);
    }
}
