namespace VortaEngine
{
    // Stands in for the engine's own hold on one script object's managed instance while the
    // liveness pass collects. Nothing references a sentinel then, so the collector clears the
    // short weak handle on the instance when only the sentinel reaches it, and still keeps the
    // instance, with everything it references, alive for finalization. Made by the engine
    // without a constructor. Should the finalizer run before the engine holds the instance again,
    // the rescue slot keeps it.
    internal sealed class LivenessSentinel
    {
        // Written by the engine only.
#pragma warning disable 649
        object target;
        object[] rescued;
        int index;
#pragma warning restore 649

        ~LivenessSentinel()
        {
            object kept = target;
            if (kept != null)
                rescued[index] = kept;
        }
    }
}
