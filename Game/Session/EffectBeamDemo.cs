using Ovx;
using VortaEngine;

/// Showcase: stretches the effect's beam layer from the effect to its end point and turns the
/// effect to face that point, every frame.
public class EffectBeamDemo : MonoBehaviour
{
    public EffectComponent effect;
    /// The beam's far end.
    public Component endPoint;

    void Update()
    {
        Vector3 from = effect.transform.position;
        Vector3 to = endPoint.transform.position;
        float length = Vector3.Distance(to, from);
        effect.SetOnNamedLayer(new Vector2(1, length), GameDesignData.EffectShowcase.beamLayerName);
        effect.transform.LookAtWithUp(to, new Vector3(0, 1, 0));
    }

    void OnGUI()
    {
        GUI.LabelText(new Rect(150, 0, 350, 25), GameDesignData.EffectShowcase.beamCaption);
    }
}
