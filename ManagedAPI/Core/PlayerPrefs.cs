using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Raised when the preferences store refuses a value.
    public class PlayerPrefsException : Exception
    {
        public PlayerPrefsException(string error) : base(error) {}
    }

    // Small typed values kept between runs under string keys, exactly as given.
    public sealed class PlayerPrefs
    {
        private const string kRefused = "Could not store the value in the player preferences.";

        public PlayerPrefs() {}

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool TrySetInt(string key, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool TrySetFloat(string key, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool TrySetSetString(string key, string value);

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException(kRefused);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsException(kRefused);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException(kRefused);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetInt(string key, int defaultValue);
        public static int GetInt(string key) { return GetInt(key, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetFloat(string key, float defaultValue);
        public static float GetFloat(string key) { return GetFloat(key, 0.0f); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetString(string key, string defaultValue);
        public static string GetString(string key) { return GetString(key, ""); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasKey(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DeleteKey(string key);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DeleteAll();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Save();
    }
}
