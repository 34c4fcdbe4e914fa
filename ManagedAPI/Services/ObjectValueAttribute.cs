using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // An object value attached to a declaration; two are equal when their values are.
    public sealed class ObjectValueAttribute : Attribute
    {
        private object m_Value;

        public ObjectValueAttribute(object value)
        {
            m_Value = value;
        }

        public object value { get { return m_Value; } }

        public override bool Equals(object obj)
        {
            if (obj == null || obj.GetType() != typeof(ObjectValueAttribute))
                return false;
            object other = ((ObjectValueAttribute)obj).m_Value;
            if (m_Value == null)
                return other == null;
            return m_Value.Equals(other);
        }

        public override int GetHashCode()
        {
            return m_Value != null ? m_Value.GetHashCode() : RuntimeHelpers.GetHashCode(this);
        }
    }
}
