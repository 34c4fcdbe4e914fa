namespace VortaEngine
{
    // How a calculated path or an agent's path reached its target.
    public enum NavMeshPathStatus
    {
        Complete = 0,
        // Ends at the reachable point nearest the target.
        Partial = 1,
        Invalid = 2,
    }

    // The quality of an agent's local avoidance, rising with the level.
    public enum ObstacleAvoidanceType
    {
        AvoidanceOff = 0,
        AvoidanceLevel1 = 1,
        AvoidanceLevel2 = 2,
        AvoidanceLevel3 = 3,
        AvoidanceLevel4 = 4,
    }

    // The kind of an off-mesh link as the navigation data records it. The data carries the value
    // as it is; no kinds are named.
    public enum OffMeshLinkType
    {
    }
}
