using VortaEngine;

// A shot in flight, declared here with the member the sound player reads; the rest of it is in
// Bullet's other files.
public partial class Bullet : MonoBehaviour
{
    /// The integer after the multiplier: multiplies the coins a killed fish drops; 2 plays the
    /// second explosion clip.
    public int levelFactor = 1;
    /// The part of its shot's cost the bullet holds in the seat's escrow, coins: the whole cost
    /// for a single bullet, the cost divided among a volley's bullets (the remainder on the last).
    /// 0 at every spawn; set by the launcher that fires it, taken out when it explodes.
    public int share;
}
