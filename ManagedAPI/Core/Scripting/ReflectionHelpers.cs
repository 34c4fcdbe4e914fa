using System;
using System.Reflection;
using System.Security;

namespace VortaEngine
{
    internal class ReflectionHelpers
    {
        private const string kFixedClassName = "Mono.Security.Cryptography.CryptoConvert";
        private const string kFixedAssemblyName = "Mono.Security, Version=4.0.0.0, Culture=neutral, PublicKeyToken=0738eb9f132ed756";
        private const string kClassMissingMessage = "Unable to find the cryptography helper class";
        private const string kMethodMissingMessage = "Unable to find the cryptography helper method ";
        private const string kEightBytesFormat = "{0:x2}{1:x2}{2:x2}{3:x2}{4:x2}{5:x2}{6:x2}{7:x2}";

        public ReflectionHelpers()
        {
        }

        public static MethodInfo GetMethodOfFixedClass(string methodName)
        {
            Type type = TryGetTypeFromAssembly(kFixedClassName, kFixedAssemblyName);
            if (type == null)
                throw new SecurityException(kClassMissingMessage);
            MethodInfo method = type.GetMethod(methodName, BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance);
            if (method == null)
                throw new SecurityException(kMethodMissingMessage + methodName);
            return method;
        }

        public static Type TryGetTypeFromAssembly(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }

        public static string FormatFirstEightBytes(byte[] bytes)
        {
            if (bytes == null || bytes.Length < 8)
                return "";
            return String.Format(kEightBytesFormat, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
        }

        public static bool IsCallerTrusted(object caller)
        {
            return false;
        }

        public static bool IsMemberAllowed(object type, object member)
        {
            return true;
        }

        public bool IsInvocationAllowed(object target, object method)
        {
            return true;
        }
    }
}
