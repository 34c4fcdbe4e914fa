using System;
using VortaEngine;

// For one camera, the two factors from which a pixel-exact sprite scale follows at any depth z:
// depthFactor * z + constantFactor. Found lazily as a scene-wide singleton.
public class qirnPixelPerfectCamera : MonoBehaviour
{
    public Camera targetCamera;
    // Numerator and denominator of the resolution ratio.
    public int nativeHeight = 640;
    public float unitSize = 1.0f;
    public float screenHeight = 640.0f;
    // Scale per unit of distance; 0 for an orthographic camera.
    public float depthFactor;
    public float constantFactor;

    static qirnPixelPerfectCamera instance;

    public static qirnPixelPerfectCamera Instance
    {
        get
        {
            if (instance == null)
            {
                instance = FindFirstObjectOfType(typeof(qirnPixelPerfectCamera)) as qirnPixelPerfectCamera;
                if (instance != null && instance.GetType() != typeof(qirnPixelPerfectCamera))
                    instance = null;
                if (instance == null)
                    return null;
                instance.UpdateFactors();
            }
            return instance;
        }
    }

    void Start()
    {
        UpdateFactors();
        instance = this;
    }

    public virtual void UpdateFactors()
    {
        float ratio = (float)nativeHeight / screenHeight;
        Camera own = camera as Camera;
        if (own != null)
            targetCamera = own;
        if (targetCamera == null)
            targetCamera = Camera.main;
        if (targetCamera.orthographic)
        {
            constantFactor = ratio * targetCamera.orthographicSize / unitSize;
            depthFactor = 0;
        }
        else
        {
            float k = ratio * Mathf.Tan(targetCamera.fieldOfView * 0.0174532924f * 0.5f) / unitSize;
            constantFactor = k * -targetCamera.transform.position.z;
            depthFactor = k;
        }
    }

    public bool IsOrthographic
    {
        get { return targetCamera.orthographic; }
    }

    // The half height a perspective camera sees at a distance.
    public static float CameraHalfHeightAtDistance(float fieldOfView, float distance)
    {
        return Mathf.Abs(Mathf.Tan(fieldOfView * 0.0174532924f * 0.5f) * distance);
    }
}
