using System;

namespace tulServer
{
    /// Marks a record type whose public fields may be nested inside a message, with nothing
    /// around them on the wire.
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct, Inherited = false)]
    public sealed class PackableAttribute : Attribute
    {
    }
}
