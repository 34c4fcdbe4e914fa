using System;
using VortaEngine;

/// Runs a full garbage collection every thirtieth frame, so that no collection of a long run's
/// garbage lands at once.
public class PeriodicCollector : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount % 30 == 0)
            GC.Collect(GC.MaxGeneration, GCCollectionMode.Forced);
    }
}
