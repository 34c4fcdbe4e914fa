using VortaEngine;

namespace Physics2DBench
{
    // The managed side of the 2-D query benchmark: the scene's bodies made from the values the
    // native side hands over, and Physics2D.Raycast over every prepared ray.
    public static class Query2DScripts
    {
        private const float kRayLength = 100.0f;
        private static Vector2[] s_Origins, s_Directions;
        private static float[] s_Distances;

        // bodies: x, y, kind (0 box, 1 circle) for each body; rays: origin and direction.
        public static void Prepare(float[] bodies, float[] rays)
        {
            GameObject ground = new GameObject("Ground");
            ground.transform.position = new Vector3(0, -1, 0);
            ((BoxCollider2D)ground.AddComponent("BoxCollider2D")).size = new Vector2(60, 1);
            for (int i = 0; i + 2 < bodies.Length; i += 3)
            {
                GameObject body = new GameObject("Body");
                body.transform.position = new Vector3(bodies[i], bodies[i + 1], 0);
                Rigidbody2D rigidbody = (Rigidbody2D)body.AddComponent("Rigidbody2D");
                rigidbody.isKinematic = true;
                if (bodies[i + 2] == 0)
                    ((BoxCollider2D)body.AddComponent("BoxCollider2D")).size = new Vector2(0.8f, 0.6f);
                else
                    ((CircleCollider2D)body.AddComponent("CircleCollider2D")).radius = 0.35f;
            }
            int count = rays.Length / 4;
            s_Origins = new Vector2[count];
            s_Directions = new Vector2[count];
            s_Distances = new float[count];
            for (int i = 0; i < count; ++i)
            {
                s_Origins[i] = new Vector2(rays[i * 4], rays[i * 4 + 1]);
                s_Directions[i] = new Vector2(rays[i * 4 + 2], rays[i * 4 + 3]);
            }
        }

        public static int Raycasts()
        {
            int hits = 0;
            for (int i = 0; i < s_Origins.Length; ++i)
                if (Physics2D.Raycast(s_Origins[i], s_Directions[i], kRayLength, -5))
                    ++hits;
            return hits;
        }

        // Each ray's hit distance, -1 for a miss.
        public static float[] RayDistances()
        {
            for (int i = 0; i < s_Origins.Length; ++i)
            {
                RaycastHit2D hit = Physics2D.Raycast(s_Origins[i], s_Directions[i], kRayLength, -5);
                s_Distances[i] = hit ? hit.fraction * kRayLength : -1.0f;
            }
            return s_Distances;
        }
    }
}
