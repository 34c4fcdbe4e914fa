using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The fixed human model: 54 bones (24 body bones, then 15 per hand, left first) and 92
    // muscles (52 body muscles, then 20 per hand, left first). Limits are in degrees.
    public class HumanTrait
    {
        public HumanTrait()
        {
        }

        public static extern int MuscleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A new array on every read.
        public static extern string[] MuscleName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int BoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A new array on every read.
        public static extern string[] BoneName { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The muscle driving degree of freedom dofId (0-2) of the bone, or -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MuscleFromBone(int boneId, int dofId);

        // The bone the muscle drives, or -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BoneFromMuscle(int muscleId);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RequiredBone(int boneId);

        public static extern int RequiredBoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasCollider(Avatar avatar, int boneId);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetMuscleDefaultMin(int muscleId);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetMuscleDefaultMax(int muscleId);
    }
}
