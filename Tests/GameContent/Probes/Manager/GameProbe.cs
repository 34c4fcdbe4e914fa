using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

// Plays the play level and loads it again five times: each time the manager sets itself up on
// its own (with the inert cabinet joined and a background shown), every class-wide event and
// every cabinet handler holds as many handlers as after the first load, and the last load plays a
// scene and its whole change.
public class GameProbe : MonoBehaviour
{
    const int Reloads = 5;
    static int loads;
    static string firstCounts;
    static readonly List<string> cycle = new List<string>();

    int frames;
    bool reported;

    void Start()
    {
        if (Application.loadedLevel != 1)
            return;
        ++loads;
    }

    // Each class-wide event of the manager with its handler count, and the cabinet's handlers.
    static string HandlerCounts(FishGameManager manager)
    {
        var counts = new List<string>();
        foreach (FieldInfo field in typeof(FishGameManager).GetFields(BindingFlags.Public | BindingFlags.Static))
        {
            if (!typeof(Delegate).IsAssignableFrom(field.FieldType))
                continue;
            var handlers = (Delegate)field.GetValue(null);
            counts.Add(field.Name + "=" + (handlers == null ? 0 : handlers.GetInvocationList().Length));
        }
        var driver = manager.GetComponent(typeof(DaskUsbHid_DazuRido)) as DaskUsbHid_DazuRido;
        if (driver != null)
        {
            foreach (FieldInfo field in typeof(DaskUsbHid_DazuRido).GetFields(BindingFlags.Public | BindingFlags.Instance))
            {
                if (!typeof(Delegate).IsAssignableFrom(field.FieldType))
                    continue;
                var handlers = (Delegate)field.GetValue(driver);
                counts.Add("cabinet." + field.Name + "=" + (handlers == null ? 0 : handlers.GetInvocationList().Length));
            }
        }
        // The hit processor's and the escrow's events, and their registries, are class-wide too:
        // each rule joins or registers per load.
        foreach (Type holder in new[] { typeof(HitProcessor), typeof(BulletCostEscrow) })
            foreach (FieldInfo field in holder.GetFields(BindingFlags.Public | BindingFlags.Static))
            {
                if (!typeof(Delegate).IsAssignableFrom(field.FieldType))
                    continue;
                var handlers = (Delegate)field.GetValue(null);
                counts.Add(holder.Name + "." + field.Name + "=" + (handlers == null ? 0 : handlers.GetInvocationList().Length));
            }
        counts.Add("killOddsModifiers=" + (HitProcessor.KillOddsModifiers != null ? HitProcessor.KillOddsModifiers.Count : 0));
        counts.Add("rewardModifiers=" + (HitProcessor.RewardModifiers != null ? HitProcessor.RewardModifiers.Count : 0));
        counts.Sort(StringComparer.Ordinal);
        return string.Join(" ", counts.ToArray());
    }

    void Update()
    {
        ++frames;
        if (Application.loadedLevel == 0)
        {
            if (frames == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (!reported && manager != null && FishGameManager.GameState == 1 && manager.Players != null)
        {
            reported = true;
            var background = (SceneBackground)FindObjectOfTypeExactly(typeof(SceneBackground));
            Debug.LogMessage("GameProbe: load " + loads + " set up, cabinet joined " + (manager.Cabinet != null && !manager.NotJoined) +
                             ", background " + (background != null && background.current != null));
            string counts = HandlerCounts(manager);
            if (firstCounts == null)
                firstCounts = counts;
            Debug.LogMessage(counts == firstCounts ? "GameProbe: load " + loads + " handlers as at the first load"
                                                   : "GameProbe: load " + loads + " handlers " + counts + " against " + firstCounts);
            if (loads <= Reloads)
            {
                Application.LoadLevel(1);
                return;
            }
            // The probe's own handlers join after the count.
            FishGameManager.SceneChangeBegan += () => cycle.Add("began");
            FishGameManager.SceneChangeShown += () => cycle.Add("shown");
            FishGameManager.SceneChangeFinished += () => cycle.Add("finished");
            manager.SceneDuration = 0.5F;
        }
        if (loads == Reloads + 1 && cycle.Count >= 3)
        {
            Debug.LogMessage("GameProbe: the scene changed: " + string.Join(" ", cycle.ToArray()) + ", state " + FishGameManager.GameState);
            Debug.LogMessage("GameProbe: done");
            cycle.Clear();
            Application.Quit();
        }
    }

    static VortaEngine.Object FindObjectOfTypeExactly(Type type)
    {
        return VortaEngine.Object.FindFirstObjectOfType(type);
    }
}
