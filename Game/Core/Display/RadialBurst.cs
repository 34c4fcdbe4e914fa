using System.Collections;
using VortaEngine;

/// A ring of copies of its prefab fanned out at equal angles that fly outwards and grow, then go
/// together with the burst's own object.
public class RadialBurst : MonoBehaviour
{
    public Transform prefab;
    /// The copies of the running burst, owned by the burst: destroyed with it.
    public Transform[] instances;
    /// Copies to fan out; 0 makes none and the burst only waits its duration.
    public int count;
    /// World units per second along each copy's own right axis.
    public float speed = 1;
    /// Seconds from the start to the end of the burst.
    public float duration = 3;

    void Start()
    {
        Build();
        StartCoroutineFromEnumerator(Run());
    }

    /// Replaces the copies with count new ones at 0, 360/count, ... degrees.
    public void Build()
    {
        DestroyInstances();
        if (count < 0)
        {
            Debug.LogErrorMessage(name + ": a radial burst cannot fan out " + count + " copies; it makes none");
            count = 0;
        }
        instances = new Transform[count];
        if (count == 0)
            return;
        if (prefab == null)
        {
            Debug.LogErrorMessage(name + ": the radial burst has no prefab to fan out");
            return;
        }
        float step = 360F / count;
        float angle = 0;
        for (int i = 0; i < count; ++i)
        {
            var copy = (Transform)Instantiate(prefab);
            copy.eulerAngles = new Vector3(0, 0, angle);
            copy.parent = transform;
            copy.localPosition = Vector3.zero;
            instances[i] = copy;
            angle += step;
        }
    }

    IEnumerator Run()
    {
        if (instances == null)
            yield break;
        float elapsed = 0;
        Vector3 scale = Vector3.one;
        while (elapsed < duration)
        {
            float s = 0.2F + elapsed / duration;
            scale.x = s;
            scale.y = s;
            float dt = Time.deltaTime;
            foreach (Transform piece in instances)
            {
                if (piece == null)
                    continue;
                piece.localPosition = piece.localPosition + piece.worldAxisX * (dt * speed);
                piece.localScale = scale;
            }
            elapsed += dt;
            yield return null;
        }
        DestroyInstances();
        DestroyZeroDelay(gameObject);
    }

    void DestroyInstances()
    {
        if (instances == null)
            return;
        int n = System.Math.Min(count, instances.Length);
        for (int i = 0; i < n; ++i)
            if (instances[i] != null)
                DestroyZeroDelay(instances[i].gameObject);
        instances = null;
    }
}
