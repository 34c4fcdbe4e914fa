namespace VortaEngine
{
    // Which states a play or cross-fade stops: those of the target state's layer, or those of all
    // layers; 1 makes Play queue the state behind the playing ones.
    public enum PlayMode
    {
        TargetLayer = 0,
        Queued = 1,
        AllLayers = 4,
    }

    // The second play-mode enumeration, with the same numbers, taken by two overloads of Play.
    public enum LayerPlayMode
    {
        TargetLayer = 0,
        Queued = 1,
        AllLayers = 4,
    }

    // When a queued state starts: it waits until the playing states are about to finish, or
    // starts at once (any value but 0).
    public enum QueueMode
    {
        WaitForOthers = 0,
        StartNow = 1,
    }

    // How a state's curves combine with the others': blended by weight, or added on top.
    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }

    // Whether a component always animates, or animates only while one of its hierarchy's
    // renderers is visible.
    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        AnimateOnlyWhileVisible = 1,
    }
}
