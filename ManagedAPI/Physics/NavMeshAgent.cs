using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Walks its game object over the level's navigation mesh. Defaults and clamps are the native
    // component's; operations that need the mesh log and return a neutral value on an agent that
    // is not placed on one.
    public class NavMeshAgent : Behaviour
    {
        public NavMeshAgent()
        {
        }

        public bool SetDestination(Vector3 target)
        {
            return INTERNAL_CALL_SetDestination(this, ref target);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SetDestination(NavMeshAgent self, ref Vector3 target);

        public Vector3 destination
        {
            get { Vector3 value; INTERNAL_get_destination(out value); return value; }
            set { INTERNAL_set_destination(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_destination(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_destination(ref Vector3 value);

        public extern float stoppingDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
            set { INTERNAL_set_velocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_velocity(ref Vector3 value);

        public Vector3 nextPosition
        {
            get { Vector3 value; INTERNAL_get_nextPosition(out value); return value; }
            set { INTERNAL_set_nextPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_nextPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_nextPosition(ref Vector3 value);

        public Vector3 steeringTarget
        {
            get { Vector3 value; INTERNAL_get_steeringTarget(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_steeringTarget(out Vector3 value);

        public Vector3 desiredVelocity
        {
            get { Vector3 value; INTERNAL_get_desiredVelocity(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_desiredVelocity(out Vector3 value);

        public extern float remainingDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float baseOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isOnOffMeshLink
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ActivateCurrentOffMeshLink(bool activated);

        public OffMeshLinkData currentOffMeshLinkData
        {
            get { return GetCurrentOffMeshLinkDataInternal(); }
        }

        public OffMeshLinkData nextOffMeshLinkData
        {
            get { return GetNextOffMeshLinkDataInternal(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLinkData GetCurrentOffMeshLinkDataInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLinkData GetNextOffMeshLinkDataInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CompleteOffMeshLink();

        public extern bool autoTraverseOffMeshLink
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool autoBraking
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool autoRepath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool hasPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool pathPending
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isPathStale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern NavMeshPathStatus pathStatus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 pathEndPosition
        {
            get { Vector3 value; INTERNAL_get_pathEndPosition(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_pathEndPosition(out Vector3 value);

        public bool Warp(Vector3 newPosition)
        {
            return INTERNAL_CALL_Warp(this, ref newPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Warp(NavMeshAgent self, ref Vector3 newPosition);

        public void Move(Vector3 offset)
        {
            INTERNAL_CALL_Move(this, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Move(NavMeshAgent self, ref Vector3 offset);

        public void Stop()
        {
            Stop(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop(bool stopUpdates);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Resume();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetPath();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPath(NavMeshPath path);

        // Each read is a new path (with its own native record and an empty corner cache) holding a
        // copy of the agent's path.
        public NavMeshPath path
        {
            get
            {
                NavMeshPath copy = new NavMeshPath();
                CopyPathTo(copy);
                return copy;
            }
            set
            {
                if (value == null)
                    throw new NullReferenceException();
                SetPath(value);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPathTo(NavMeshPath path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool FindClosestEdge(out NavMeshHit hit);

        public bool Raycast(Vector3 targetPosition, out NavMeshHit hit)
        {
            return INTERNAL_CALL_Raycast(this, ref targetPosition, out hit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Raycast(NavMeshAgent self, ref Vector3 targetPosition, out NavMeshHit hit);

        // True when the path has at least one polygon; the path's corners are recalculated.
        public bool CalculatePath(Vector3 targetPosition, NavMeshPath path)
        {
            path.ClearCorners();
            return CalculatePathInternal(targetPosition, path);
        }

        internal bool CalculatePathInternal(Vector3 targetPosition, NavMeshPath path)
        {
            return INTERNAL_CALL_CalculatePathInternal(this, ref targetPosition, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_CalculatePathInternal(NavMeshAgent self, ref Vector3 targetPosition, NavMeshPath path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SamplePathPosition(int passableMask, float maxDistance, out NavMeshHit hit);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLayerCost(int layer, float cost);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetLayerCost(int layer);

        public extern int walkableMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float angularSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool updatePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool updateRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ObstacleAvoidanceType obstacleAvoidanceType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int avoidancePriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
