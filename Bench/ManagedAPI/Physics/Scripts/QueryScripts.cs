using VortaEngine;

namespace PhysicsBench
{
    // The managed side of the query benchmark: the scene's bodies made from the positions the
    // native side hands over, and each query run over every prepared ray or point.
    public static class QueryScripts
    {
        private const float kRayLength = 100.0f;
        private static Vector3[] s_Origins, s_Directions, s_Centres;
        private static float[] s_Distances;

        // bodies: x, y, z, kind (0 box, 1 sphere) for each body; rays: origin and direction;
        // centres: overlap centres.
        public static void Prepare(float[] bodies, float[] rays, float[] centres)
        {
            GameObject ground = new GameObject("Ground");
            ground.transform.position = new Vector3(0, -0.5f, 0);
            ((BoxCollider)ground.AddComponent("BoxCollider")).size = new Vector3(40, 1, 40);
            for (int i = 0; i + 3 < bodies.Length; i += 4)
            {
                GameObject body = new GameObject("Body");
                body.transform.position = new Vector3(bodies[i], bodies[i + 1], bodies[i + 2]);
                if (bodies[i + 3] == 0)
                    ((BoxCollider)body.AddComponent("BoxCollider")).size = Vector3.one;
                else
                    ((SphereCollider)body.AddComponent("SphereCollider")).radius = 0.5f;
                Rigidbody rigidbody = (Rigidbody)body.AddComponent("Rigidbody");
                rigidbody.isKinematic = true;
            }
            int rayCount = rays.Length / 6;
            s_Origins = new Vector3[rayCount];
            s_Directions = new Vector3[rayCount];
            s_Distances = new float[rayCount];
            for (int i = 0; i < rayCount; ++i)
            {
                s_Origins[i] = new Vector3(rays[i * 6], rays[i * 6 + 1], rays[i * 6 + 2]);
                s_Directions[i] = new Vector3(rays[i * 6 + 3], rays[i * 6 + 4], rays[i * 6 + 5]);
            }
            s_Centres = new Vector3[centres.Length / 3];
            for (int i = 0; i < s_Centres.Length; ++i)
                s_Centres[i] = new Vector3(centres[i * 3], centres[i * 3 + 1], centres[i * 3 + 2]);
        }

        public static int Raycasts()
        {
            int hits = 0;
            RaycastHit hit;
            for (int i = 0; i < s_Origins.Length; ++i)
                if (Physics.Raycast(s_Origins[i], s_Directions[i], out hit, kRayLength, -5))
                    ++hits;
            return hits;
        }

        // Each ray's hit distance, -1 for a miss.
        public static float[] RayDistances()
        {
            RaycastHit hit;
            for (int i = 0; i < s_Origins.Length; ++i)
                s_Distances[i] = Physics.Raycast(s_Origins[i], s_Directions[i], out hit, kRayLength, -5) ? hit.distance : -1.0f;
            return s_Distances;
        }

        public static int OverlapSpheres()
        {
            int found = 0;
            for (int i = 0; i < s_Centres.Length; ++i)
                found += Physics.OverlapSphere(s_Centres[i], 1.0f, -5).Length;
            return found;
        }

        public static int SphereCastAlls()
        {
            int found = 0;
            for (int i = 0; i < s_Centres.Length; ++i)
                found += Physics.SphereCastAll(s_Origins[i], 0.3f, s_Directions[i], kRayLength, -5).Length;
            return found;
        }

        // Each sphere cast's hit count, then its hits' distances nearest first.
        public static float[] SphereCastDistances()
        {
            var values = new System.Collections.Generic.List<float>();
            for (int i = 0; i < s_Centres.Length; ++i)
            {
                RaycastHit[] hits = Physics.SphereCastAll(s_Origins[i], 0.3f, s_Directions[i], kRayLength, -5);
                float[] distances = new float[hits.Length];
                for (int h = 0; h < hits.Length; ++h)
                    distances[h] = hits[h].distance;
                System.Array.Sort(distances);
                values.Add(hits.Length);
                values.AddRange(distances);
            }
            return values.ToArray();
        }

        // Each capsule cast's distance, -1 for a miss.
        public static float[] CapsuleCastDistances()
        {
            float[] distances = new float[s_Centres.Length];
            RaycastHit hit;
            Vector3 half = new Vector3(0.25f, 0, 0);
            for (int i = 0; i < s_Centres.Length; ++i)
                distances[i] = Physics.CapsuleCast(s_Origins[i] - half, s_Origins[i] + half, 0.25f, s_Directions[i], out hit, kRayLength, -5) ? hit.distance : -1.0f;
            return distances;
        }

        public static int CapsuleCasts()
        {
            int hits = 0;
            RaycastHit hit;
            Vector3 half = new Vector3(0.25f, 0, 0);
            for (int i = 0; i < s_Centres.Length; ++i)
                if (Physics.CapsuleCast(s_Origins[i] - half, s_Origins[i] + half, 0.25f, s_Directions[i], out hit, kRayLength, -5))
                    ++hits;
            return hits;
        }
    }
}
