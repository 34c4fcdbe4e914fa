using System.Runtime.InteropServices;

namespace VortaEngine
{
    // How far one vertex of a skinned cloth may stray from its skinned position, and the sphere it
    // is kept out of; the native cloth's record, byte for byte.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float maxDistanceBias;
        public float collisionSphereRadius;
        public float collisionSphereDistance;
    }
}
