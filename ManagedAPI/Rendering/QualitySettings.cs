using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The quality levels of a project, lowest first.
    public enum QualityLevel
    {
        Lowest = 0,
        Low = 1,
        Medium = 2,
        High = 3,
        Higher = 4,
        Highest = 5
    }

    // How shadow cascades are fitted to the view.
    public enum ShadowProjection
    {
        CloseFit = 0,
        StableFit = 1
    }

    // The number of bones that move each skinned vertex.
    public enum BlendWeights
    {
        OneBone = 1,
        TwoBones = 2,
        FourBones = 4
    }

    // The project's quality levels and the values of the current one. Selecting a level clamps
    // the index to the table and keeps it for the next start; the setters change the current
    // level's values (shadowCascades 1, 2 or 4; shadowDistance at least 0; maxQueuedFrames -1 to 10).
    public sealed class QualitySettings : Object
    {
        public QualitySettings() {}

        public static extern string[] names
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetQualityLevel();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetQualityLevel(int index, bool applyExpensiveChanges);

        public static void SetQualityLevel(int index) { SetQualityLevel(index, true); }

        public static extern QualityLevel currentLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IncreaseLevel(bool applyExpensiveChanges);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DecreaseLevel(bool applyExpensiveChanges);

        public static void IncreaseLevel() { IncreaseLevel(false); }

        public static void DecreaseLevel() { DecreaseLevel(false); }

        public static extern int pixelLightCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern ShadowProjection shadowProjection
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int shadowCascades
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float shadowDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int masterTextureLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern AnisotropicFiltering anisotropicFiltering
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float lodBias
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int maximumLODLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int particleRaycastBudget
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool softVegetation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int maxQueuedFrames
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int vSyncCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int antiAliasing
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern BlendWeights blendWeights
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The colour space the project asks for.
        public static extern ColorSpace desiredColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Gamma unless the project asks for linear and the device can do it.
        public static extern ColorSpace activeColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
