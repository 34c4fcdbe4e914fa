using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Game objects with colliders for the physics tests; Dispose destroys what was made.
    public sealed class PhysicsScene
    {
        private readonly List<GameObject> m_Made = new List<GameObject>();

        public BoxCollider Box(Vector3 position, Vector3 size)
        {
            GameObject gameObject = Make("Box", position);
            BoxCollider box = (BoxCollider)gameObject.AddComponent("BoxCollider");
            box.size = size;
            return box;
        }

        public SphereCollider Sphere(Vector3 position, float radius)
        {
            GameObject gameObject = Make("Sphere", position);
            SphereCollider sphere = (SphereCollider)gameObject.AddComponent("SphereCollider");
            sphere.radius = radius;
            return sphere;
        }

        public Rigidbody Body(Collider collider)
        {
            Rigidbody body = (Rigidbody)collider.gameObject.AddComponent("Rigidbody");
            body.useGravity = false;
            return body;
        }

        public GameObject Make(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            m_Made.Add(gameObject);
            return gameObject;
        }

        public void Dispose()
        {
            foreach (GameObject gameObject in m_Made)
                if (gameObject != null)
                    VortaEngine.Object.DestroyImmediate(gameObject, false);
            m_Made.Clear();
        }
    }
}
