using System.Globalization;
using VortaEngine;

// Logs, once the animator has run each frame, the normalized time of its one state as
// "FlashLevel: frame <n> time <t>" (round-trip).
public class FlashWatcher : MonoBehaviour
{
    Animator animator;

    void Start()
    {
        animator = (Animator)GetComponent(typeof(Animator));
    }

    void LateUpdate()
    {
        float time = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
        Debug.LogMessage("FlashLevel: frame " + Time.frameCount + " time " + time.ToString("R", CultureInfo.InvariantCulture));
    }
}
