using VortaEngine;

/// Lets the frames of its animated sprite set the sprite's opacity: a frame's event value is the
/// alpha.
public class AnimationEventAlpha : MonoBehaviour
{
    qirnAnimatedSprite sprite;

    void Start()
    {
        sprite = (qirnAnimatedSprite)GetComponent(typeof(qirnAnimatedSprite));
        if (sprite == null)
        {
            Debug.LogErrorMessage(name + ": the animation event alpha finds no animated sprite on its object");
            return;
        }
        sprite.onFrameEvent += OnAnimationEvent;
    }

    void OnDestroy()
    {
        if (sprite != null)
            sprite.onFrameEvent -= OnAnimationEvent;
    }

    void OnAnimationEvent(qirnAnimatedSprite source, qirnSpriteAnimationClip clip, qirnSpriteAnimationFrame frame, int frameIndex)
    {
        Color c = source.color;
        source.color = new Color(c.r, c.g, c.b, frame.eventValue);
    }
}
