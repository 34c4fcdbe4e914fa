using VortaEngine;

// On a fish prefab: at start the fish's odds are drawn uniformly from min up to, not including,
// max.
public class FishRandomOdds : MonoBehaviour
{
    public int min = 2;
    public int max = 101;

    void Start()
    {
        var fish = (Fish)gameObject.GetComponent(typeof(Fish));
        if (fish != null)
            fish.odds = Random.Range(min, max);
    }
}
