using VortaEngine;

namespace PhysicsBench
{
    // Counts the collision messages its body receives, with their Collision.
    public class ContactCounter : MonoBehaviour
    {
        public static int received;

        void OnCollisionEnter(Collision collision) { received += collision != null ? 1 : 1000000; }
        void OnCollisionStay(Collision collision) { received += collision != null ? 1 : 1000000; }
        void OnCollisionExit(Collision collision) { received += collision != null ? 1 : 1000000; }
    }

    // Counts the trigger messages a fish receives, with the other collider.
    public class FishCounter : MonoBehaviour
    {
        public static int received;

        void OnTriggerEnter(Collider other) { received += other != null ? 1 : 1000000; }
        void OnTriggerExit(Collider other) { received += other != null ? 1 : 1000000; }
    }

    // The managed side of the message benchmark: the scenes, made from what the native side hands
    // over, and the counters.
    public static class MessageScripts
    {
        private static GameObject[] s_Made = new GameObject[0];

        public static int Received() { return ContactCounter.received + FishCounter.received; }

        public static void Clear()
        {
            foreach (GameObject gameObject in s_Made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject, false);
            s_Made = new GameObject[0];
        }

        // bodies: x, y, z, kind (0 box, 1 sphere), vx, vy, vz for each; every body gets a counter.
        public static void MakePile(float[] bodies)
        {
            Clear();
            int count = bodies.Length / 7;
            s_Made = new GameObject[count + 1];
            GameObject ground = new GameObject("Ground");
            ground.transform.position = new Vector3(0, -1, 0);
            ((BoxCollider)ground.AddComponent("BoxCollider")).size = new Vector3(100, 2, 100);
            s_Made[count] = ground;
            for (int i = 0; i < count; ++i)
            {
                int at = i * 7;
                GameObject body = new GameObject("Body");
                body.transform.position = new Vector3(bodies[at], bodies[at + 1], bodies[at + 2]);
                Rigidbody rigidbody = (Rigidbody)body.AddComponent("Rigidbody");
                if (bodies[at + 3] == 0)
                    body.AddComponent("BoxCollider");
                else
                    body.AddComponent("SphereCollider");
                rigidbody.velocity = new Vector3(bodies[at + 4], bodies[at + 5], bodies[at + 6]);
                body.AddComponentOfType(typeof(ContactCounter));
                s_Made[i] = body;
            }
        }

        private static Rigidbody[] s_Fish = new Rigidbody[0], s_Bullets = new Rigidbody[0];
        private static int s_SeaStep;

        // The game's case: fish as kinematic boxes with a counter, bullets as kinematic bodies
        // with a sphere trigger, at the positions given (x, y, z each).
        public static void MakeSea(float[] fish, float[] bullets)
        {
            Clear();
            int fishCount = fish.Length / 3, bulletCount = bullets.Length / 3;
            s_Made = new GameObject[fishCount + bulletCount];
            s_Fish = new Rigidbody[fishCount];
            s_Bullets = new Rigidbody[bulletCount];
            s_SeaStep = 0;
            for (int i = 0; i < fishCount; ++i)
            {
                GameObject body = new GameObject("Fish");
                body.transform.position = new Vector3(fish[i * 3], fish[i * 3 + 1], fish[i * 3 + 2]);
                s_Fish[i] = (Rigidbody)body.AddComponent("Rigidbody");
                s_Fish[i].isKinematic = true;
                ((BoxCollider)body.AddComponent("BoxCollider")).size = new Vector3(1.0f, 0.5f, 0.3f);
                body.AddComponentOfType(typeof(FishCounter));
                s_Made[i] = body;
            }
            for (int i = 0; i < bulletCount; ++i)
            {
                GameObject body = new GameObject("Bullet");
                body.transform.position = new Vector3(bullets[i * 3], bullets[i * 3 + 1], bullets[i * 3 + 2]);
                s_Bullets[i] = (Rigidbody)body.AddComponent("Rigidbody");
                s_Bullets[i].isKinematic = true;
                SphereCollider sphere = (SphereCollider)body.AddComponent("SphereCollider");
                sphere.radius = 0.1f;
                sphere.isTrigger = true;
                s_Made[fishCount + i] = body;
            }
        }

        // Before a fixed step: fish swim along x at 1 unit a second, bullets fly up at 15, and a
        // bullet past the top comes back in at the bottom.
        public static void MoveSea()
        {
            const float dt = 0.02f;
            ++s_SeaStep;
            foreach (Rigidbody fish in s_Fish)
            {
                Vector3 p = fish.position;
                p.x = p.x + dt * (s_SeaStep % 400 < 200 ? 1.0f : -1.0f);
                fish.MovePosition(p);
            }
            foreach (Rigidbody bullet in s_Bullets)
            {
                Vector3 p = bullet.position;
                p.y = p.y + dt * 15.0f;
                if (p.y > 12.0f)
                    p.y = -12.0f;
                bullet.MovePosition(p);
            }
        }
    }
}
