using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Which transform of the hierarchy plays which human bone, and the bone's limit. Laid out as
    // the avatar builder reads it.
    [StructLayout(LayoutKind.Sequential)]
    public struct HumanBone
    {
        private string m_BoneName;
        // One of HumanTrait.BoneName.
        private string m_HumanName;
        public HumanLimit limit;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }
}
