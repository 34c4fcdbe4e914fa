using VortaEngine;

// Moves a target with its object's sprite animation: on the animator's frame event of frame n
// the target's local position becomes the n-th offset (round the list).
public class FrameOffsetFollower : MonoBehaviour
{
    public Vector3[] offsets;
    public Component target;
    public Transform targetTransform;

    qirnSpriteAnimator animator;
    qirnFrameEventHandler handler;

    void Start()
    {
        if (target != null)
            targetTransform = target.transform;
        animator = (qirnSpriteAnimator)GetComponent(typeof(qirnSpriteAnimator));
        if (animator == null)
            return;
        handler = OnFrame;
        animator.onFrameEvent += handler;
    }

    void OnDestroy()
    {
        if (animator != null && handler != null)
            animator.onFrameEvent -= handler;
    }

    void OnFrame(qirnSpriteAnimator source, qirnSpriteAnimationClip clip, int frame)
    {
        if (targetTransform == null || offsets == null || offsets.Length == 0)
            return;
        int n = frame % offsets.Length;
        targetTransform.localPosition = offsets[n < 0 ? n + offsets.Length : n];
    }
}
