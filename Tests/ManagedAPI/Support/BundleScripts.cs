using VortaEngine;

namespace VortaEngineTests
{
    // Script classes of the asset bundles the managed tests' bundle content builds: a base class
    // and a class derived from it, so that loads by either type can be told apart.
    public class BundleFishBase : MonoBehaviour
    {
        public int weight;
    }

    public class BundleFish : BundleFishBase
    {
        public string kind = "";
    }

    // Makes the level build the prefabs the bundles take.
    public class BundleHolder : MonoBehaviour
    {
        public GameObject fish;
        public GameObject other;
    }
}
