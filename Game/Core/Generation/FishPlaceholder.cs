using System;
using VortaEngine;

// Stands for a fish laid out in advance: once its position enters the fish area widened by the
// prefab's size times the margin factor, it becomes the fish in its own place, tells its parent
// and the completion callback, and goes.
public class FishPlaceholder : MonoBehaviour
{
    public Fish fishPrefab;
    /// Told with the fish made.
    public Action<Fish> completed;
    public bool stripMotion = true;
    public float marginFactor = 3.0F;
    public Rect activationRect;

    // A live-rectangle margin factor no picture reaches.
    const float kNeverCulled = 10000;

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
            // A prefab kept in the scene is inactive; its clone takes part (and wakes first).
            fish.gameObject.SetActive(true);
            if (stripMotion)
                fish.RemoveMotionBehaviours();
            Swimmer swimmer = fish.GetSwimmer();
            // Never culled by its own swimmer: the picture it belongs to removes it.
            if (swimmer != null)
                swimmer.ComputeLiveRect(kNeverCulled);
            // Bodies of placed fish flap by the clock, so a picture's fish move alike.
            qirnSpriteAnimator body = fish.ShowBody();
            if (body != null)
                body.PlayClipAtTime(body.StartClip, Time.time);
            string removed = GameDesignData.SpecialFish.placeholderRemovedComponent;
            Component named = string.IsNullOrEmpty(removed) ? null : fish.GetComponentByTypeName(removed);
            if (named != null)
                VortaEngine.Object.DestroyZeroDelay(named);
            Transform t = fish.transform;
            t.parent = own.parent;
            t.localPosition = own.localPosition;
            t.localRotation = own.localRotation;
            t.localScale = own.localScale;
            Transform parent = own.parent;
            if (parent != null)
                parent.gameObject.SendMessage(GameDesignData.SpecialFish.placeholderNotice, fish, SendMessageOptions.ReceiverOptional);
            if (completed != null)
                completed(fish);
        }
        VortaEngine.Object.DestroyZeroDelay(gameObject);
    }
}
