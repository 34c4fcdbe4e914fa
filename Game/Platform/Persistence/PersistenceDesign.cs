// The persistence's design values, taken from the design file's holder into fields that the
// tests can point at a database of their own.
internal static class PersistenceDesign
{
    internal static string databaseFileName = GameDesignData.Persistence.databaseFileName;
    internal static string fallbackDatabaseFileName = GameDesignData.Persistence.fallbackDatabaseFileName;
    /// A database can only be read back with the mask it was written with.
    internal static int scrambleMask = GameDesignData.Persistence.scrambleMask;
    internal static string registryObjectName = GameDesignData.Persistence.registryObjectName;
    internal static string writerObjectName = GameDesignData.Persistence.writerObjectName;
}
