// Calls into the fish generator for callers that reach it through the manager.
static class FishGameManagerCalls
{
    public static void RestartGeneration(FishGenerator generator)
    {
        if (generator != null)
            generator.RestartGeneration();
    }

    public static void StopGeneration(FishGenerator generator)
    {
        if (generator != null)
            generator.StopGeneration();
    }
}
