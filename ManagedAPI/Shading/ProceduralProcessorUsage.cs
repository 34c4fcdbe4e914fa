namespace VortaEngine
{
    // Which processors the procedural texture kit may use, and its worker's priority.
    public enum ProceduralProcessorUsage
    {
        // Every processor, at the lowest priority.
        AllLowPriority = 0,
        // The first processor only, at the lowest priority.
        One = 1,
        // Half of them (at least one), at normal priority.
        Half = 2,
        // Every processor, at normal priority.
        All = 3,
    }
}
