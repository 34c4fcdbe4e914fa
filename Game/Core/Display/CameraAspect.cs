using VortaEngine;

/// Gives the camera on its object the screen's aspect, widened by the number of fields.
public class CameraAspect : MonoBehaviour
{
    public bool scaleByFieldCount = true;

    void Start()
    {
        var view = (Camera)GetComponent(typeof(Camera));
        if (view == null)
        {
            Debug.LogErrorMessage(name + ": the camera aspect finds no camera on its object");
            return;
        }
        float aspect = (float)GameConstants.ScreenWidth / (float)GameConstants.ScreenHeight;
        FishGameManager manager = FishGameManager.Instance;
        if (scaleByFieldCount && manager != null)
            aspect *= manager.FieldCount;
        view.aspect = aspect;
    }
}
