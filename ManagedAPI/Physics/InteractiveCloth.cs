using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A free-standing cloth in world space that can tear, be pressurised, be attached to colliders
    // and be pushed by forces.
    public class InteractiveCloth : Cloth
    {
        public InteractiveCloth()
        {
        }

        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float friction
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float density
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float collisionResponse
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float tearFactor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float attachmentTearFactor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float attachmentResponse
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isTeared
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void AddForceAtPosition(Vector3 force, Vector3 position, float radius, ForceMode mode)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, radius, mode);
        }

        public void AddForceAtPosition(Vector3 force, Vector3 position, float radius)
        {
            AddForceAtPosition(force, position, radius, (ForceMode)0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AttachToCollider(Collider collider, bool tearable, bool twoWayInteraction);

        public void AttachToCollider(Collider collider, bool tearable)
        {
            AttachToCollider(collider, tearable, false);
        }

        public void AttachToCollider(Collider collider)
        {
            AttachToCollider(collider, false, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachFromCollider(Collider collider);

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_AddForceAtPosition(InteractiveCloth self, ref Vector3 force, ref Vector3 position, float radius, ForceMode mode);
    }
}
