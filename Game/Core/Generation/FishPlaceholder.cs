using System;
using VortaEngine;

// Stands for a fish laid out in advance: once its position enters the fish area widened by the
// prefab's size times the margin factor, it becomes the fish in its own place.
public class FishPlaceholder : MonoBehaviour
{
    public Fish fishPrefab;
    /// Told with the fish made.
    public Action<Fish> completed;
    public bool stripMotion = true;
    public float marginFactor = 3.0F;
    public Rect activationRect;

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        Rect area = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        Swimmer swimmer = fishPrefab != null ? fishPrefab.GetSwimmer() : null;
        float grow = (swimmer != null ? swimmer.radius : 0) * marginFactor;
        activationRect = new Rect(area.x - grow, area.y - grow, area.width + 2 * grow, area.height + 2 * grow);
    }

    void Update()
    {
        Transform own = transform;
        if (!activationRect.ContainsVector3Point(own.position))
            return;
        if (fishPrefab == null)
        {
            Debug.LogErrorMessage(name + ": the placeholder has no fish prefab; it is removed.");
            VortaEngine.Object.DestroyZeroDelay(gameObject);
            return;
        }
        var fish = VortaEngine.Object.Instantiate(fishPrefab) as Fish;
        if (fish != null)
        {
            if (stripMotion)
                fish.RemoveMotionBehaviours();
            Swimmer swimmer = fish.GetSwimmer();
            if (swimmer != null)
                swimmer.ComputeLiveRect(10000);
            Transform t = fish.transform;
            t.parent = own.parent;
            t.localPosition = own.localPosition;
            t.localRotation = own.localRotation;
            t.localScale = own.localScale;
            if (completed != null)
                completed(fish);
        }
        VortaEngine.Object.DestroyZeroDelay(gameObject);
    }
}
