using System.Collections;
using System.Collections.Generic;
using VortaEngine;

/// Shows a row of sprites one after another when its animation raises a frame event: the first at
/// once, each further one fading in by the curve over an equal share of the event's value in
/// seconds; then the object goes.
public class SpriteTrailReveal : MonoBehaviour
{
    /// The animation whose frame events start a reveal; the object's own when not set.
    public qirnSpriteAnimator animator;
    /// Shown in order, the first at once.
    public List<qirnBaseSprite> sprites = new List<qirnBaseSprite>();
    /// A sprite's alpha over its share of the reveal, by time from 0 to 1.
    public AnimationCurve revealCurve;
    /// Hidden until a reveal starts.
    public List<GameObject> objects = new List<GameObject>();
    /// An event on an odd frame shows the row mirrored.
    public bool mirror = true;
    qirnSpriteAnimator listened;

    void Start()
    {
        if (sprites == null || sprites.Count == 0)
            return;
        if (animator == null)
            animator = (qirnSpriteAnimator)GetComponent(typeof(qirnSpriteAnimator));
        if (animator != null)
        {
            animator.onFrameEvent += OnAnimationEvent;
            listened = animator;
        }
        else
        {
            Debug.LogErrorMessage(name + ": a sprite trail reveal has no animation to start it");
        }
        foreach (qirnBaseSprite sprite in sprites)
            SetShown(sprite, false);
        if (objects != null)
            foreach (GameObject shown in objects)
                if (shown != null)
                    shown.SetActive(false);
    }

    void OnDestroy()
    {
        if (listened != null)
            listened.onFrameEvent -= OnAnimationEvent;
    }

    /// The event's frame picks the mirroring, its value is the reveal's length in seconds.
    public void OnAnimationEvent(qirnSpriteAnimator source, qirnSpriteAnimationClip clip, int frame)
    {
        qirnSpriteAnimationFrame raised = clip != null ? clip.GetFrame(frame) : null;
        StartCoroutineFromEnumerator(Reveal(frame, raised != null ? raised.eventValue : 0));
    }

    IEnumerator Reveal(int order, float duration)
    {
        if (sprites == null || sprites.Count == 0)
            yield break;
        if (objects != null)
            foreach (GameObject shown in objects)
                if (shown != null)
                    shown.SetActive(true);
        if (mirror && order % 2 != 0)
            foreach (qirnBaseSprite sprite in sprites)
            {
                Vector3 s = sprite.transform.localScale;
                sprite.transform.localScale = new Vector3(-s.x, s.y, s.z);
            }
        for (int i = 1; i < sprites.Count; ++i)
            SetAlpha(sprites[i], 0);
        foreach (qirnBaseSprite sprite in sprites)
            SetShown(sprite, true);
        int n = sprites.Count;
        if (n > 1)
        {
            float step = duration / (n - 1);
            for (int i = 1; i < n; ++i)
            {
                float t = 0;
                while (t < step)
                {
                    SetAlpha(sprites[i], revealCurve != null ? revealCurve.Evaluate(t / step) : 1);
                    t += Time.deltaTime;
                    yield return null;
                }
            }
        }
        DestroyZeroDelay(gameObject);
    }

    static void SetAlpha(qirnBaseSprite sprite, float alpha)
    {
        if (sprite == null)
            return;
        Color c = sprite.color;
        sprite.color = new Color(c.r, c.g, c.b, alpha);
    }

    static void SetShown(qirnBaseSprite sprite, bool shown)
    {
        if (sprite == null)
            return;
        var drawn = sprite.GetComponent(typeof(Renderer)) as Renderer;
        if (drawn != null)
            drawn.enabled = shown;
    }
}
