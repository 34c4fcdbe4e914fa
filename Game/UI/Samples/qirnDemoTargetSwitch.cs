using VortaEngine;

// Keeps another behaviour off until the switch's object comes into view, and turns it off again
// when the object leaves every camera's view.
public class qirnDemoTargetSwitch : MonoBehaviour
{
    /// The switched behaviour; the scene owns it.
    public Behaviour target;

    void Start()
    {
        if (target == null)
        {
            Debug.LogErrorMessage("The target switch on " + name + " has no target behaviour: it stays off");
            enabled = false;
            return;
        }
        target.enabled = false;
    }

    void OnBecameVisible()
    {
        SwitchOn();
    }

    void OnBecameInvisible()
    {
        SwitchOff();
    }

    public void SwitchOff()
    {
        if (target != null && target.enabled)
            target.enabled = false;
    }

    public void SwitchOn()
    {
        if (target != null && !target.enabled)
            target.enabled = true;
    }
}
