using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Friction and bounce of colliders; the native material keeps every value.
    public class PhysicMaterial : Object
    {
        public PhysicMaterial()
        {
            Internal_CreateDynamicsMaterial(this, null);
        }

        public PhysicMaterial(string name)
        {
            Internal_CreateDynamicsMaterial(this, name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateDynamicsMaterial(PhysicMaterial material, string name);

        public extern float dynamicFriction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float staticFriction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float bounciness { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The older name of bounciness.
        public float bouncyness
        {
            get { return bounciness; }
            set { bounciness = value; }
        }

        public Vector3 frictionDirection2
        {
            get { Vector3 value; INTERNAL_get_frictionDirection2(out value); return value; }
            set { INTERNAL_set_frictionDirection2(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_frictionDirection2(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_frictionDirection2(ref Vector3 value);

        public extern float dynamicFriction2 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float staticFriction2 { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern PhysicMaterialCombine frictionCombine { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern PhysicMaterialCombine bounceCombine { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // A second name for frictionDirection2.
        public Vector3 frictionDirection
        {
            get { return frictionDirection2; }
            set { frictionDirection2 = value; }
        }
    }
}
