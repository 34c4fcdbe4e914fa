using System.Collections.Generic;
using VortaEngine;

/// A development dump of the fish generator's tables: a button logs the live fish over all kind
/// tables and the sizes of the generator's other four collections. Dev setting only.
public class PoolStatsLogger : MonoBehaviour
{
    /// The generator dumped; the scene's game manager's when not set.
    public FishGenerator generator;

    void OnGUI()
    {
        if (GameDesignData.devSettings && GUIAutoLayout.ButtonText("Log pool stats"))
            LogStats();
    }

    /// The five counts (live fish by kind summed, fish by id, school leaders, special queue,
    /// listed-kind fish), each logged after its label; null without the dev setting or a generator.
    public int[] LogStats()
    {
        if (!GameDesignData.devSettings)
            return null;
        FishGenerator target = generator;
        if (target == null && FishGameManager.Instance != null)
            target = FishGameManager.Instance.Generator;
        if (target == null)
        {
            Debug.LogWarningMessage("PoolStatsLogger: no fish generator to dump");
            return null;
        }
        int live = 0;
        if (target.liveByKind != null)
            foreach (Dictionary<int, Fish> kind in target.liveByKind)
                if (kind != null)
                    live += kind.Count;
        int[] counts = {
            live, target.fishById != null ? target.fishById.Count : 0, target.schoolLeaders != null ? target.schoolLeaders.Count : 0,
            target.specialQueue != null ? target.specialQueue.Count : 0, target.listedKindFish != null ? target.listedKindFish.Count : 0
        };
        Debug.LogMessage("Pool stats, live fish by kind: " + counts[0]);
        Debug.LogMessage("Pool stats, fish by id: " + counts[1]);
        Debug.LogMessage("Pool stats, school leaders: " + counts[2]);
        Debug.LogMessage("Pool stats, special queue: " + counts[3]);
        Debug.LogMessage("Pool stats, listed-kind fish: " + counts[4]);
        return counts;
    }
}
