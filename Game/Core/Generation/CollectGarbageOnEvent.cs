using System;
using VortaEngine;

// Collects the managed heap in full while a scene change shows its formation: the pause falls
// where nothing is played on.
public class CollectGarbageOnEvent : MonoBehaviour
{
    FishGameManager.NoArgumentHandler handler;

    void Start()
    {
        handler = OnSceneChangeShown;
        FishGameManager.SceneChangeShown += handler;
    }

    void OnDestroy()
    {
        if (handler != null)
            FishGameManager.SceneChangeShown -= handler;
    }

    void OnSceneChangeShown()
    {
        GC.Collect(GC.MaxGeneration, GCCollectionMode.Forced);
    }
}
