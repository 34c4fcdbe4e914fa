using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A layer's current or next state as the animator reports it; all zero when there is none.
    // Laid out as the native record: six 32-bit words.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        private int m_Name;
        private int m_Path;
        private float m_NormalizedTime;
        private float m_Length;
        private int m_Tag;
        private int m_Loop;

        // By the state's short name or its full path.
        public bool MatchesName(string name)
        {
            int hash = Animator.StringToHash(name);
            return hash == m_Name || hash == m_Path;
        }

        // The hash of the state's full path.
        public int nameHash { get { return m_Path; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
        public float length { get { return m_Length; } }
        public int tagHash { get { return m_Tag; } }

        public bool MatchesTag(string tag)
        {
            return Animator.StringToHash(tag) == m_Tag;
        }

        public bool IsLooping()
        {
            return m_Loop != 0;
        }
    }

    // A layer's active transition; all zero outside a transition. Three 32-bit words.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        private int m_Name;
        private int m_UserName;
        private float m_NormalizedTime;

        public bool MatchesName(string name)
        {
            return Animator.StringToHash(name) == m_Name;
        }

        public bool MatchesUserName(string name)
        {
            return Animator.StringToHash(name) == m_UserName;
        }

        public int nameHash { get { return m_Name; } }
        public int userNameHash { get { return m_UserName; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
    }

    // One clip a layer plays and its weight there. Holds the clip's instance ID only, so it keeps
    // nothing alive; two 32-bit words, as the native side fills them.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimationInfo
    {
        private int clipInstanceId;
        private float m_Weight;

        // Null for no clip (ID 0) without asking the engine, and for a clip that is gone.
        public AnimationClip clip
        {
            get { return clipInstanceId != 0 ? ClipInstanceToScriptingObject(clipInstanceId) : null; }
        }

        public float weight { get { return m_Weight; } }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        private static extern AnimationClip ClipInstanceToScriptingObject(int instanceId);
    }

    // How much target matching moves each position axis and the rotation.
    [StructLayout(LayoutKind.Sequential)]
    public struct MatchTargetWeightMask
    {
        private Vector3 m_PositionXYZWeight;
        private float m_RotationWeight;

        public MatchTargetWeightMask(Vector3 positionXYZWeight, float rotationWeight)
        {
            m_PositionXYZWeight = positionXYZWeight;
            m_RotationWeight = rotationWeight;
        }

        public Vector3 positionWeights { get { return m_PositionXYZWeight; } set { m_PositionXYZWeight = value; } }
        public float rotationWeight { get { return m_RotationWeight; } set { m_RotationWeight = value; } }
    }
}
