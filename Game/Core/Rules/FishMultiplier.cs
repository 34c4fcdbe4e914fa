using VortaEngine;

// Carried by a multiplier fish: its kill odds and its reward are both multiplied by it.
public class FishMultiplier : MonoBehaviour
{
    /// 1 leaves the fish as an ordinary one.
    public int multiplier = 1;
}
