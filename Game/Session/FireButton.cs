using VortaEngine;

/// The fire button: holds the local gun's trigger while pressed, and turns the gun after the
/// finger while it is held, except on the band at the bottom where the guns sit.
public class FireButton : MonoBehaviour
{
    /// True between the item's press and release.
    public bool pressed;

    void OnPress()
    {
        pressed = true;
        GameFacade.PressTrigger();
    }

    void OnRelease()
    {
        pressed = false;
        GameFacade.ReleaseTrigger();
    }

    void Update()
    {
        Camera main = Camera.main;
        if (!pressed || main == null)
            return;
        AimAtScreenPoint(main.ScreenToWorldPoint(Input.mousePosition));
    }

    /// Aims at the world point unless it lies below the guns' band.
    public static void AimAtScreenPoint(Vector3 world)
    {
        if (world.y >= GameDesignData.Session.aimBandTop)
            GameFacade.AimAt(world);
    }
}
