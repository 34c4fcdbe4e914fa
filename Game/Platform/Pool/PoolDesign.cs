// The pool's design values, taken from the design file's holder into fields that the tests can
// set.
internal static class PoolDesign
{
    internal static string poolTagTypeName = GameDesignData.Pool.tagTypeName;
    internal static string poolRootName = GameDesignData.Pool.rootObjectName;
    internal static string managerObjectName = GameDesignData.Pool.managerObjectName;
    internal static string autoRecycleMissingPrefabText = GameDesignData.Pool.autoRecycleMissingPrefabText;
}
