using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    public static class NavigationProbe
    {
        // A level with navigation settings; with a fixture name ("grid_2x2.bin": four 10 x 10 tiles
        // over (0, 0, 0)..(20, 0, 20)) they name a NavMesh of that tile set. An empty name leaves
        // the settings without a NavMesh.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool LoadLevel(string fixture);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnloadLevel();
        // The hit record's hit word at its native offset.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetHitWord(ref NavMeshHit hit, int word);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetHitWord(ref NavMeshHit hit);
        // A complete path over the given polygons between the two points, into the record at the
        // address (a NavMeshPath's m_Ptr).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FillPath(System.IntPtr record, int[] polygons, ref Vector3 source, ref Vector3 target);
    }
}
