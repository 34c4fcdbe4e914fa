using System;
using System.Collections.Generic;
using VortaEngine;

// Records which probe bodies' triggers entered which, as "entered-other" by object name.
public class ProbeTriggers : MonoBehaviour
{
    public static readonly List<string> entered = new List<string>();

    void OnTriggerEnter(Collider other) { entered.Add(gameObject.name + "-" + other.gameObject.name); }

    static readonly List<GameObject> bodies = new List<GameObject>();

    // A kinematic body with a sphere collider (a trigger or not) on the layer, far from the play field and apart from
    // the others until Gather.
    public static void Place(string name, int layer, bool trigger)
    {
        GameObject body = new GameObject(name);
        body.layer = layer;
        body.transform.position = new Vector3(100000 + 10 * bodies.Count, 0, 0);
        bodies.Add(body);
        ((SphereCollider)body.AddComponentOfType(typeof(SphereCollider))).isTrigger = trigger;
        ((Rigidbody)body.AddComponentOfType(typeof(Rigidbody))).isKinematic = true;
        body.AddComponentOfType(typeof(ProbeTriggers));
    }

    // Moves every body to one point, each overlapping all others.
    public static void Gather()
    {
        foreach (GameObject body in bodies)
            body.transform.position = new Vector3(100000, 0, 0);
    }

    public static string Report()
    {
        entered.Sort(StringComparer.Ordinal);
        return string.Join(" ", entered.ToArray());
    }
}
