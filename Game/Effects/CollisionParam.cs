using VortaEngine;

namespace Ovx
{
    // The value of an effect node's collision message: what the node hit and where it was.
    public class CollisionParam
    {
        public GameObject CollideObject;
        /// The node's world position at the hit.
        public Vector3 CollidePosition;

        public CollisionParam(GameObject collideObject, Vector3 collidePosition)
        {
            CollideObject = collideObject;
            CollidePosition = collidePosition;
        }

        public GameObject GetCollideObject() { return CollideObject; }
        public void SetCollideObject(GameObject value) { CollideObject = value; }
        public Vector3 GetCollidePosition() { return CollidePosition; }
        public void SetCollidePosition(Vector3 value) { CollidePosition = value; }
    }
}
