using VortaEngine;

/// On the hunter fish: reports the fish it touches to its reward, once; after its catch it
/// ignores every further touch.
public class HunterFishMouth : MonoBehaviour
{
    /// The hunter's owner; set at the spawn.
    public Player player;
    /// The reward that spawned the hunter; set at the spawn.
    public HunterFishReward owner;
    /// Set by the catch: a hunter catches once.
    internal bool caught;

    /// The hunter fish this mouth sits on, or on a child of.
    internal Fish Fish
    {
        get
        {
            var own = (Fish)GetComponent(typeof(Fish));
            Transform parent = transform.parent;
            return own != null || parent == null ? own : (Fish)parent.GetComponent(typeof(Fish));
        }
    }

    void OnTriggerEnter(Collider other)
    {
        if (caught || owner == null || other == null)
            return;
        var fish = (Fish)other.gameObject.GetComponent(typeof(Fish));
        if (fish != null && fish != Fish)
            owner.OnPreyCaught(this, fish, player);
    }

    /// Takes the hunter fish out of play.
    public void RemoveHunter()
    {
        caught = true;
        Fish hunter = Fish;
        if (hunter != null)
            hunter.Remove();
        else
            VortaEngine.Object.DestroyZeroDelay(gameObject);
    }
}
