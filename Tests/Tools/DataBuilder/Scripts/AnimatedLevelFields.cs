using VortaEngine;

namespace BuilderTests
{
    // A behaviour of the built animated level whose float a generic clip drives.
    public class AnimatedLevelFields : MonoBehaviour
    {
        public float speed = 1.0f;
    }
}
