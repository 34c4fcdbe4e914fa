using System;
using System.Collections.Generic;

namespace VortaEngine
{
    // Answers the engine's questions about script classes that only reflection can answer.
    internal class AttributeHelperEngine
    {
        public static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> result = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(NeedsComponent), false);
                Type baseType = klass.BaseType;
                foreach (NeedsComponent attribute in attributes)
                {
                    if (result == null && attributes.Length == 1 && baseType == typeof(MonoBehaviour))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };

                    if (result == null)
                        result = new List<Type>();
                    if (attribute.m_Type0 != null)
                        result.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        result.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        result.Add(attribute.m_Type2);
                }
                klass = baseType;
            }
            if (result == null)
                return null;
            return result.ToArray();
        }

        public static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(RunsInEditor), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
