using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One transform of a character's skeleton and its rest pose, as the avatar builder reads it
    // field by field in this order.
    [StructLayout(LayoutKind.Sequential)]
    public struct SkeletonBone
    {
        // The transform's name in the hierarchy.
        public string name;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
        // Handed to the builder as a flag: non-zero is true.
        public int transformModified;
    }
}
