using System;

namespace tulServer
{
    /// Gives a message record type its message id on the wire.
    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct, Inherited = false)]
    public sealed class MsgIdAttribute : Attribute
    {
        public ushort id;

        public MsgIdAttribute(ushort id)
        {
            this.id = id;
        }
    }
}
