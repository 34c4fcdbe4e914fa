using System.Globalization;
using VortaEngine;

// Drives the hero's animator: "Speed" ramps from 0 to 1 over `rampFrames` frames, "Jump" is
// raised at `jumpFrame`, and the IK pass puts the left hand on `target` (placed at `reach` from the
// hero's own position) with weight 1. Each frame, once the animator has run, it logs
// "HeroLevel: frame <n> dt <dt> speed <s> state <hash> time <t> next <hash> <t> progress <p> at
// <hero> hand <hand> target <target>" (next and progress 0 when no transition runs; the floats
// round-trip).
public class HeroDriver : MonoBehaviour
{
    public int rampFrames = 120;
    public int jumpFrame = 90;
    public Vector3 reach;
    public Transform target;
    Animator animator;
    Transform hand;
    float speed;

    void Start()
    {
        animator = (Animator)GetComponent(typeof(Animator));
        hand = animator.GetBoneTransform(HumanBodyBones.LeftHand);
        Debug.LogMessage("HeroLevel: start at " + Point(transform.position) + " human " + animator.isHuman + " scale " + animator.humanScale +
                         " hand " + (hand != null ? hand.name : "none"));
    }

    void Update()
    {
        int frame = Time.frameCount;
        speed = Mathf.Min(1.0f, (float)frame / rampFrames);
        animator.SetFloatParameter("Speed", speed);
        if (frame == jumpFrame)
            animator.RaiseTrigger("Jump");
    }

    void OnAnimatorIK(int layer)
    {
        target.position = transform.position + reach;
        animator.SetIKPosition(AvatarIKGoal.LeftHand, target.position);
        animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
    }

    void LateUpdate()
    {
        AnimatorStateInfo current = animator.GetCurrentAnimatorStateInfo(0);
        int nextHash = 0;
        float nextTime = 0.0f, progress = 0.0f;
        if (animator.IsInTransition(0))
        {
            AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
            nextHash = next.nameHash;
            nextTime = next.normalizedTime;
            progress = animator.GetAnimatorTransitionInfo(0).normalizedTime;
        }
        Debug.LogMessage("HeroLevel: frame " + Time.frameCount + " dt " + Number(Time.deltaTime) + " speed " +
                         Number(speed) + " state " + current.nameHash + " time " + Number(current.normalizedTime) +
                         " next " + nextHash + " " + Number(nextTime) + " progress " + Number(progress) + " at " +
                         Point(transform.position) + " hand " + Point(hand.position) + " target " +
                         Point(target.position));
    }

    static string Number(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    static string Point(Vector3 p)
    {
        return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
    }
}
