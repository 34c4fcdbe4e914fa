// The persistence values the design leaves open (file names, the scramble mask, object names),
// read from this one place so that the holder they come from can change without touching the
// stores.
internal static class PersistenceDesign
{
    internal static string databaseFileName = "";
    internal static string fallbackDatabaseFileName = "";
    /// Any fixed 32-bit constant; a database can only be read back with the mask it was written with.
    internal static int scrambleMask = 0;
    internal static string registryObjectName = "";
    internal static string writerObjectName = "";
}
