using System.Collections;
using VortaEngine;

/// Makes its object grow in from nothing when it starts, 1.5 in scale a second for the design's
/// pop-in time, then turns it to the design's angle.
public class PopIn : MonoBehaviour
{
    public float targetX;
    public float targetY;
    public float targetZ;
    public float factor = 1.0F;
    public float startTime;

    void Start()
    {
        targetX = targetY = targetZ = 0F;
        factor = 1.0F;
        startTime = Time.time;
        StartCoroutineFromEnumerator(Grow());
    }

    IEnumerator Grow()
    {
        Vector3 scale = transform.localScale;
        targetX = targetY = 0F;
        targetZ = GameDesignData.Session.popInAngle;
        transform.localScale = new Vector3(0, 0, scale.z);
        while (Time.time - startTime < GameDesignData.Session.popInTime)
        {
            targetX += 1.5F * factor * Time.deltaTime;
            targetY += 1.5F * factor * Time.deltaTime;
            transform.localScale = new Vector3(targetX, targetY, scale.z);
            yield return null;
        }
        transform.localRotation = Quaternion.EulerDegrees(0, 0, targetZ);
    }
}
