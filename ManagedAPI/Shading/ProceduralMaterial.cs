using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A material whose textures the procedural texture kit generates from a package's graph.
    // Its inputs are read and set by name; values set take effect at the next rebuild.
    public sealed class ProceduralMaterial : Material
    {
        public ProceduralMaterial() : base("")
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ProceduralPropertyDescription[] GetProceduralPropertyDescriptions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProceduralProperty(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetProceduralBoolean(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetProceduralBoolean(string inputName, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetProceduralFloat(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetProceduralFloat(string inputName, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector4 GetProceduralVector(string inputName);

        public void SetProceduralVector(string inputName, Vector4 value)
        {
            INTERNAL_CALL_SetProceduralVector(this, inputName, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetProceduralVector(ProceduralMaterial self, string inputName, ref Vector4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetProceduralColor(string inputName);

        public void SetProceduralColor(string inputName, Color value)
        {
            INTERNAL_CALL_SetProceduralColor(this, inputName, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetProceduralColor(ProceduralMaterial self, string inputName, ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetProceduralEnum(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetProceduralEnum(string inputName, int optionIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture2D GetProceduralTexture(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetProceduralTexture(string inputName, Texture2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsProceduralPropertyCached(string inputName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CacheProceduralProperty(string inputName, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ClearCache();

        public extern ProceduralCacheSize cacheSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // In milliseconds.
        public extern int animationUpdateRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RebuildTextures();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RebuildTexturesImmediately();

        public extern bool isProcessing
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopRebuilds();

        public extern bool isLoadTimeGenerated
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int loadingBehavior
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern ProceduralProcessorUsage substanceProcessorUsage
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string preset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture[] GetGeneratedTextures();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ProceduralTexture GetGeneratedTexture(string textureName);

        public extern bool isReadable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
