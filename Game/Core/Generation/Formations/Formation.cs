using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// A scripted fish show: a prefab whose members release fish under their own transform and end
// once, when their lifetime runs out or when the sea is empty after the release.
public class Formation : MonoBehaviour, IPausableMotion
{
    /// Raised once when the formation finishes.
    public Action Finished;
    // Set by the first Finish; later calls do nothing.
    protected bool done;

    public virtual void Pause() { }
    public virtual void Resume() { }

    /// Starts the member's coroutines.
    public virtual void Play() { }

    /// Ends the show once: tells it, clears the sea and destroys the formation.
    public void Finish()
    {
        if (done)
            return;
        done = true;
        if (Finished != null)
            Finished();
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Generator != null)
            manager.Generator.ClearAllFish();
        VortaEngine.Object.DestroyZeroDelay(gameObject);
    }

    /// Finishes after the lifetime, whatever happens.
    public IEnumerator FinishAfterTimeout(float timeout)
    {
        yield return new WaitForSeconds(timeout);
        Finish();
    }

    /// Waits frame by frame until no fish is in play, then finishes.
    protected IEnumerator WaitUntilEmpty()
    {
        while (LiveFishCount() != 0)
            yield return null;
        Finish();
    }

    protected static int LiveFishCount()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.FishCount : 0;
    }

    protected static Rect WorldRect()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.FishArea : GameConstants.ScreenRect;
    }

    protected static int ScreenCount()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null && manager.FieldCount > 0 ? manager.FieldCount : 1;
    }

    protected static float ScreenCentreX(int screen)
    {
        Rect world = WorldRect();
        return world.x + world.width / ScreenCount() * (screen + 0.5F);
    }

    protected static float NextDepthOffset()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null && manager.Generator != null ? manager.Generator.NextDepthOffset() : 0;
    }

    /// A clone of the prefab with its motion behaviours stripped, under the formation; null (told)
    /// for a missing prefab or one without a swimmer.
    protected Fish Clone(Fish prefab)
    {
        if (prefab == null)
        {
            Debug.LogErrorMessage(name + ": a fish prefab of the formation is missing.");
            return null;
        }
        var fish = VortaEngine.Object.Instantiate(prefab) as Fish;
        if (fish == null)
            return null;
        if (fish.GetSwimmer() == null)
        {
            Debug.LogErrorMessage(name + ": the fish " + prefab.name + " has no swimmer; the formation does not place it.");
            VortaEngine.Object.DestroyZeroDelay(fish.gameObject);
            return null;
        }
        fish.RemoveMotionBehaviours();
        fish.transform.parent = transform;
        // A prefab kept in the scene is inactive; its clones take part.
        fish.gameObject.SetActive(true);
        return fish;
    }

    /// Whether a moving transform has passed the world's far edge in its direction of travel.
    protected static bool HasLeftWorld(Transform moving)
    {
        Rect world = WorldRect();
        float x = moving.position.x;
        return moving.worldAxisX.x > 0 ? x > world.x + world.width : x < world.x;
    }

    /// Removes every live fish directly under the group and destroys the group.
    protected static void RemoveGroup(Transform group)
    {
        var fish = new List<Fish>();
        for (int i = 0; i < group.childCount; ++i)
        {
            var f = (Fish)group.GetChild(i).GetComponent(typeof(Fish));
            if (f != null && f.Alive)
                fish.Add(f);
        }
        foreach (Fish f in fish)
            f.Remove();
        VortaEngine.Object.DestroyZeroDelay(group.gameObject);
    }

    /// Whether a stream has prefabs; one without logs an error and finishes.
    protected bool HasPrefabs(Fish[] prefabs)
    {
        if (prefabs != null && prefabs.Length > 0)
            return true;
        Debug.LogErrorMessage(name + ": the formation has no fish prefabs; it finishes.");
        Finish();
        return false;
    }

    /// Where a fish of the given size enters from the left or the right side, just outside.
    protected static float SideX(bool fromLeft, float size)
    {
        Rect world = WorldRect();
        return fromLeft ? world.x - size : world.x + world.width + size;
    }

    protected static Quaternion AboutZ(float degrees)
    {
        return Quaternion.AngleAxis(degrees, new Vector3(0, 0, 1));
    }

    /// Puts the list into a uniformly random order with the scripts' Random (Fisher-Yates).
    public static void Shuffle<T>(IList<T> items)
    {
        for (int i = items.Count - 1; i > 0; --i)
        {
            int j = VortaEngine.Random.RangeInt(0, i + 1);
            T swap = items[i];
            items[i] = items[j];
            items[j] = swap;
        }
    }

    /// Copies of the formation for every further play field, under the same parent; each copy,
    /// itself first, stands at its field's centre at the fish depth.
    protected List<Formation> PerFieldCopies()
    {
        var copies = new List<Formation> { this };
        int n = ScreenCount();
        for (int i = 1; i < n; ++i)
        {
            var copy = (Formation)VortaEngine.Object.Instantiate(this);
            copy.transform.parent = transform.parent;
            copies.Add(copy);
        }
        for (int i = 0; i < n; ++i)
            copies[i].transform.localPosition = new Vector3(ScreenCentreX(i), 0, GameConstants.Depth850);
        return copies;
    }
}

// Plays the formations in turn or at random under its own transform.
public class FormationPicker : MonoBehaviour
{
    public GameObject[] formationPrefabs;
    public bool random = true;
    public int nextIndex;

    /// The formation started, or null: without prefabs nothing is drawn; a picked prefab without
    /// a formation is made and not played.
    public Formation PlayNext()
    {
        if (formationPrefabs == null || formationPrefabs.Length == 0)
            return null;
        int count = formationPrefabs.Length;
        int index;
        if (random)
            index = VortaEngine.Random.RangeInt(0, count);
        else
        {
            index = ((nextIndex % count) + count) % count;
            nextIndex = (index + 1) % count;
        }
        GameObject prefab = formationPrefabs[index];
        if (prefab == null)
        {
            Debug.LogErrorMessage(name + ": the formation prefab " + index + " is missing.");
            return null;
        }
        var made = VortaEngine.Object.Instantiate(prefab) as GameObject;
        if (made == null)
            return null;
        var formation = (Formation)made.GetComponent(typeof(Formation));
        if (formation == null)
        {
            Debug.LogErrorMessage(name + ": the prefab " + prefab.name + " carries no formation; none is played.");
            return null;
        }
        Transform t = made.transform;
        t.parent = transform;
        made.SetActive(true);
        Vector3 local = t.localPosition;
        t.localPosition = new Vector3(local.x, local.y, 0);
        formation.Play();
        return formation;
    }
}
