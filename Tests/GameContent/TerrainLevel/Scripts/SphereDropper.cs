using System.Globalization;
using VortaEngine;

// Joins the level's two terrains as neighbours (the one at lower x on the left), drops a sphere
// of `radius` from each point of `drops` and, once `reportFrame` frames have run, logs where each
// came to rest as "TerrainLevel: sphere <i> x=<x> y=<y> z=<z>". The spheres may only fall
// straight down (their x, z and rotation are held), so each rests above its own drop point.
public class SphereDropper : MonoBehaviour
{
    public Vector3[] drops;
    public float radius = 0.5f;
    public int reportFrame = 100;
    GameObject[] spheres;
    bool reported;

    void Start()
    {
        Terrain[] terrains = Terrain.activeTerrains;
        if (terrains.Length != 2)
        {
            Debug.LogErrorMessage("TerrainLevel: " + terrains.Length + " active terrains, expected 2");
            return;
        }
        Terrain left = terrains[0], right = terrains[1];
        if (left.transform.position.x > right.transform.position.x)
        {
            left = terrains[1];
            right = terrains[0];
        }
        left.SetNeighbors(null, null, right, null);
        right.SetNeighbors(left, null, null, null);

        spheres = new GameObject[drops.Length];
        for (int i = 0; i < drops.Length; ++i)
        {
            GameObject sphere = new GameObject("Sphere" + i);
            sphere.transform.position = drops[i];
            sphere.AddComponentGeneric<SphereCollider>().radius = radius;
            Rigidbody body = sphere.AddComponentGeneric<Rigidbody>();
            body.constraints = RigidbodyConstraints.FreezePositionX | RigidbodyConstraints.FreezePositionZ |
                               RigidbodyConstraints.FreezeRotation;
            spheres[i] = sphere;
        }
    }

    void Update()
    {
        if (reported || spheres == null || Time.frameCount < reportFrame)
            return;
        reported = true;
        for (int i = 0; i < spheres.Length; ++i)
        {
            Vector3 at = spheres[i].transform.position;
            Debug.LogMessage("TerrainLevel: sphere " + i + " x=" + Number(at.x) + " y=" + Number(at.y) + " z=" +
                             Number(at.z));
        }
    }

    static string Number(float value)
    {
        return value.ToString("F4", CultureInfo.InvariantCulture);
    }
}
