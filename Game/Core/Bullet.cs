using VortaEngine;

// A shot in flight, declared here with the member the sound player reads; the rest of it is in
// Bullet's other files.
public partial class Bullet : MonoBehaviour
{
    /// The integer after the multiplier: multiplies the coins a killed fish drops; 2 plays the
    /// second explosion clip.
    public int levelFactor = 1;
}
