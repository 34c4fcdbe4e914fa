using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Where an object rests before a transition flies it out: its world position, local scale and
// z angle.
public class qirnDemoSavedPose
{
    public Vector3 position;
    public Vector3 localScale;
    /// Degrees.
    public float angleZ;
}

// The base of the UI samples: reusable coroutines that fly panels in and out, move, rotate,
// shake and resize objects. The flights and the layout tween run on the UI clock, so they play
// while the game is paused; the others run on the game's frame time.
public class qirnDemoTransitions : MonoBehaviour
{
    /// Poses saved before an object first flies, keyed by its transform.
    public Dictionary<Transform, qirnDemoSavedPose> savedPoses;

    public qirnDemoTransitions()
    {
        savedPoses = new Dictionary<Transform, qirnDemoSavedPose>();
    }

    public void SavePose(Transform target)
    {
        WrapPosition(target);
        target.gameObject.SetActive(true);
        qirnDemoSavedPose pose = new qirnDemoSavedPose();
        pose.position = target.position;
        pose.localScale = target.localScale;
        pose.angleZ = target.eulerAngles.z;
        savedPoses[target] = pose;
        target.gameObject.SetActive(false);
    }

    // The remainders keep the signs of x and y, as C#'s % does.
    public void WrapPosition(Transform target)
    {
        Vector3 p = target.position;
        target.position = new Vector3(p.x % 2, p.y % 1, p.z);
    }

    public void AnimateIn(Transform target)
    {
        if (!savedPoses.ContainsKey(target))
            SavePose(target);
        qirnDemoSavedPose pose = savedPoses[target];
        target.gameObject.SetActive(true);
        target.localPosition = new Vector3(-5, 0, 0);
        target.localScale = Vector3.zero;
        target.localEulerAngles = new Vector3(0, 0, 10);
        // The saved world position is the target local position.
        StartCoroutineFromEnumerator(TweenPoseRoutine(target, 0.3f, pose.position, pose.localScale, pose.angleZ));
    }

    public void AnimateOut(Transform target)
    {
        if (!savedPoses.ContainsKey(target))
            SavePose(target);
        StartCoroutineFromEnumerator(AnimateOutRoutine(target));
    }

    IEnumerator AnimateOutRoutine(Transform target)
    {
        yield return StartCoroutineFromEnumerator(TweenPoseRoutine(target, 0.3f, new Vector3(5, 0, 0), Vector3.zero, -10));
        target.gameObject.SetActive(false);
    }

    public void SetObjectActive(Transform target, bool active)
    {
        target.gameObject.SetActive(active);
    }

    public void ShowObject(Transform target)
    {
        SetObjectActive(target, true);
    }

    public void HideObject(Transform target)
    {
        SetObjectActive(target, false);
    }

    // Eases out along a quarter sine on the UI clock.
    public IEnumerator TweenPoseRoutine(Transform target, float duration, Vector3 position, Vector3 scale, float angleZ)
    {
        Vector3 startPosition = target.localPosition;
        Vector3 startScale = target.localScale;
        float startAngle = target.localEulerAngles.z;
        for (float elapsed = 0; elapsed < duration; elapsed += qirnUIClock.FrameTime)
        {
            float s = Mathf.Sin(Mathf.ClampToUnit(elapsed / duration) * Mathf.PI * 0.5f);
            target.localPosition = Vector3.Lerp(startPosition, position, s);
            target.localScale = Vector3.Lerp(startScale, scale, s);
            target.localEulerAngles = new Vector3(0, 0, Mathf.Lerp(startAngle, angleZ, s));
            yield return null;
        }
        target.localPosition = position;
        target.localScale = scale;
        target.localEulerAngles = new Vector3(0, 0, angleZ);
    }

    public IEnumerator TweenLayoutRoutine(qirnUILayout layout, Vector3 worldMin, Vector3 worldMax, float duration)
    {
        Vector3 startMin = layout.WorldMin;
        Vector3 startMax = layout.WorldMax;
        for (float elapsed = 0; elapsed < duration; elapsed += qirnUIClock.FrameTime)
        {
            float s = Mathf.SmoothStep(0, 1, Mathf.ClampToUnit(elapsed / duration));
            layout.SetWorldBounds(Vector3.Lerp(startMin, worldMin, s), Vector3.Lerp(startMax, worldMax, s));
            yield return null;
        }
        layout.SetWorldBounds(worldMin, worldMax);
    }

    // Turns the short way for a start angle above 0: 300 degrees to 0 goes through -60.
    public IEnumerator RotateToRoutine(Transform target, float angle, float duration)
    {
        float start = target.localEulerAngles.z;
        if (start > 0)
            start -= 360;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            float s = Mathf.SmoothStep(0, 1, Mathf.ClampToUnit(elapsed / duration));
            target.localEulerAngles = new Vector3(0, 0, Mathf.Lerp(start, angle, s));
            yield return null;
        }
        target.localEulerAngles = new Vector3(0, 0, angle);
    }

    public IEnumerator MoveToRoutine(Transform target, Vector3 position, float duration)
    {
        Vector3 start = target.position;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            float s = Mathf.SmoothStep(0, 1, Mathf.ClampToUnit(elapsed / duration));
            target.position = Vector3.Lerp(start, position, s);
            yield return null;
        }
        target.position = position;
    }

    // The shake fades linearly to nothing over the duration; the amounts scale the random
    // directions before they are normalised.
    public IEnumerator ShakeRoutine(Transform target, float duration, Vector3 positionAmount, Vector3 rotationAmount)
    {
        Vector3 startPosition = target.position;
        Quaternion startRotation = target.rotation;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            float k = 1 - Mathf.ClampToUnit(elapsed / duration);
            target.position = startPosition + Vector3.ScaleComponents(Random.onUnitSphere, positionAmount).normalized * k * 0.01f;
            target.rotation = startRotation;
            target.RotateAxisSelf(Vector3.ScaleComponents(Random.onUnitSphere, rotationAmount), 2 * k);
            yield return null;
        }
        target.position = startPosition;
        target.rotation = startRotation;
    }
}
