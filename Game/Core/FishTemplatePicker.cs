using VortaEngine;

// On a fish prefab: at start the fish takes the odds and the death effect of one template drawn
// at random.
public class FishTemplatePicker : MonoBehaviour
{
    public Fish[] templates;

    void Start()
    {
        if (templates == null || templates.Length == 0)
            return;
        Fish template = templates[Random.Range(0, templates.Length)];
        if (template == null)
        {
            Debug.LogErrorMessage(GameDesignData.Seats.missingTemplateText);
            return;
        }
        var fish = (Fish)gameObject.GetComponent(typeof(Fish));
        if (fish == null)
            return;
        fish.odds = template.odds;
        fish.deathEffectPrefab = template.deathEffectPrefab;
    }
}
