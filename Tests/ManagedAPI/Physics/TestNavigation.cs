using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // A path whose finalizer says that it ran; the base finalizer frees the record after it.
    public class FinalizedPath : NavMeshPath
    {
        public static int finalized;

        ~FinalizedPath()
        {
            finalized++;
        }
    }

    public static class TestNavigation
    {
        const int kAllLayers = -1;
        static readonly Vector3 kSource = new Vector3(2, 0, 2);
        static readonly Vector3 kTarget = new Vector3(18, 0, 18);

        // Runs the body in a level of the grid fixture (or, with null, settings without a NavMesh),
        // destroying what it made.
        static void InLevel(string fixture, Action<List<GameObject>> body)
        {
            List<GameObject> made = new List<GameObject>();
            try
            {
                Assert.IsTrue(NavigationProbe.LoadLevel(fixture ?? ""), "the level loads");
                body(made);
            }
            finally
            {
                foreach (GameObject gameObject in made)
                    VortaEngine.Object.DestroyImmediate(gameObject, false);
                NavigationProbe.UnloadLevel();
            }
        }

        static T Add<T>(List<GameObject> made, string component, Vector3 position) where T : Component
        {
            GameObject gameObject = new GameObject(component);
            gameObject.transform.position = position;
            made.Add(gameObject);
            return (T)gameObject.AddComponent(component);
        }

        static void AssertReset(NavMeshHit hit, string what)
        {
            Assert.AreEqual(new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity), hit.position, what + ": position");
            Assert.AreEqual(Vector3.zero, hit.normal, what + ": normal");
            Assert.AreEqual(float.PositiveInfinity, hit.distance, what + ": distance");
            Assert.AreEqual(0, hit.mask, what + ": mask");
            Assert.IsFalse(hit.hit, what + ": hit");
        }

        // Each static query once, its hit reset and the result false; with `targetOnly`, the
        // queries that take a target.
        static void AssertQueriesFindNothing(Vector3 source, Vector3 target, string level, bool targetOnly = false)
        {
            var queries = new Dictionary<string, Func<NavMeshHit, NavMeshHit>>
            {
                { "Raycast", h => { Assert.IsFalse(NavMesh.Raycast(source, target, out h, kAllLayers), level + ": Raycast"); return h; } },
            };
            if (!targetOnly)
            {
                queries.Add("SamplePosition", h => { Assert.IsFalse(NavMesh.SamplePosition(source, out h, 100, kAllLayers), level + ": SamplePosition"); return h; });
                queries.Add("FindClosestEdge", h => { Assert.IsFalse(NavMesh.FindClosestEdge(source, out h, kAllLayers), level + ": FindClosestEdge"); return h; });
            }
            foreach (var query in queries)
            {
                NavMeshHit stale = new NavMeshHit();
                stale.position = new Vector3(1, 2, 3);
                stale.hit = true;
                AssertReset(query.Value(stale), level + ", " + query.Key);
            }
            NavMeshPath path = new NavMeshPath();
            Assert.IsFalse(NavMesh.CalculatePath(source, target, kAllLayers, path), level + ": CalculatePath");
            Assert.AreEqual(0, path.corners.Length, level + ": no corners");
            Assert.AreEqual(NavMeshPathStatus.Invalid, path.status, level + ": a new path is invalid");
        }

        public static void WithoutANavMeshTheStaticQueriesFindNothing()
        {
            AssertQueriesFindNothing(kSource, kTarget, "no settings");
            InLevel(null, made =>
            {
                AssertQueriesFindNothing(kSource, kTarget, "settings without a NavMesh");
                NavMeshTriangulation triangulation = NavMesh.BuildTriangulation();
                Assert.AreEqual(0, triangulation.vertices.Length, "no vertices");
                Assert.AreEqual(0, triangulation.indices.Length, "no indices");
                Assert.AreEqual(0, triangulation.layers.Length, "no layers");
                Vector3[] vertices = new Vector3[2];
                int[] indices = new int[5];
                Vector3[] givenVertices = vertices;
                int[] givenIndices = indices;
                NavMesh.Triangulate(out vertices, out indices);
                Assert.IsTrue(ReferenceEquals(givenVertices, vertices), "Triangulate leaves the vertices as passed");
                Assert.IsTrue(ReferenceEquals(givenIndices, indices), "Triangulate leaves the indices as passed");
            });
        }

        public static void NonFiniteQueryPointsAreRefusedOnALoadedMesh()
        {
            InLevel("grid_2x2.bin", made =>
            {
                NavMeshHit hit;
                Assert.IsTrue(NavMesh.SamplePosition(kSource, out hit, 1, kAllLayers), "a finite point on the grid is found");
                float[] bad = { float.NaN, float.PositiveInfinity, float.NegativeInfinity };
                foreach (float value in bad)
                {
                    AssertQueriesFindNothing(new Vector3(value, 0, 2), kTarget, "source x " + value);
                    AssertQueriesFindNothing(kSource, new Vector3(18, 0, value), "target z " + value, true);
                }
            });
        }

        public static void CornersAreCachedUntilThePathIsCalculatedAgain()
        {
            InLevel("grid_2x2.bin", made =>
            {
                NavMeshPath path = new NavMeshPath();
                Vector3[] fresh = path.corners;
                Assert.AreEqual(0, fresh.Length, "a fresh path has no corners");
                Assert.IsTrue(ReferenceEquals(fresh, path.corners), "a second read is the same array");

                Assert.IsTrue(NavMesh.CalculatePath(kSource, kTarget, kAllLayers, path), "a path over the grid");
                Assert.AreEqual(NavMeshPathStatus.Complete, path.status, "complete");
                Vector3[] corners = path.corners;
                Assert.IsFalse(ReferenceEquals(fresh, corners), "calculating again gives a new array");
                Assert.IsTrue(corners.Length >= 2, "at least the two ends");
                Assert.AreEqual(kSource, corners[0], "starts at the source");
                Assert.AreEqual(kTarget, corners[corners.Length - 1], "ends at the target");
                Assert.IsTrue(ReferenceEquals(corners, path.corners), "and keeps it");

                NavMeshTriangulation before = NavMesh.BuildTriangulation();
                Assert.IsTrue(before.indices.Length > 0 && before.indices.Length == 3 * before.layers.Length, "a triangle list with one layer each");
                NavMesh.AddOffMeshLinks();
                NavMesh.RestoreNavMesh();
                NavMeshTriangulation after = NavMesh.BuildTriangulation();
                Assert.AreEqual(string.Join(",", before.vertices), string.Join(",", after.vertices), "AddOffMeshLinks and RestoreNavMesh change nothing");
                Assert.AreEqual(NavMeshPathStatus.Complete, path.status, "nor the path");
            });
        }

        public static void TheAgentsPathIsCopiedOnEveryReadAndANullOneIsRefused()
        {
            InLevel("grid_2x2.bin", made =>
            {
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kSource);
                NavMeshPath planned = new NavMeshPath();
                Assert.IsTrue(agent.CalculatePath(kTarget, planned), "the agent plans a path");
                Assert.IsTrue(agent.SetPath(planned), "and takes it");

                NavMeshPath first = agent.path;
                NavMeshPath second = agent.path;
                Assert.IsFalse(ReferenceEquals(first, second), "two reads are two objects");
                Assert.AreEqual(first.status, second.status, "with equal status");
                Assert.AreEqual(string.Join(",", first.corners), string.Join(",", second.corners), "and equal corners");
                Assert.AreEqual(string.Join(",", planned.corners), string.Join(",", first.corners), "of the path set");

                Assert.Throws<NullReferenceException>(() => agent.path = null, "a null path");
                Assert.IsTrue(agent.hasPath, "leaves the agent's path");
                Assert.AreEqual(string.Join(",", planned.corners), string.Join(",", agent.path.corners), "unchanged");
                Assert.Throws<NullReferenceException>(() => agent.SetPath(null), "SetPath(null)");
                Assert.Throws<NullReferenceException>(() => agent.CopyPathTo(null), "CopyPathTo(null)");
                Assert.Throws<NullReferenceException>(() => agent.CalculatePath(kTarget, null), "the agent's CalculatePath(null)");
                Assert.Throws<NullReferenceException>(() => NavMesh.CalculatePath(kSource, kTarget, kAllLayers, null), "the mesh's CalculatePath(null)");

                OffMeshLinkData none = agent.currentOffMeshLinkData;
                Assert.IsFalse(none.valid, "not on a link: not valid");
                Assert.IsFalse(none.activated, "not activated");
                Assert.AreEqual(Vector3.zero, none.startPos, "start zero");
                Assert.AreEqual(Vector3.zero, none.endPos, "end zero");
                Assert.IsNull(none.offMeshLink, "no link component");
                Assert.IsFalse(agent.nextOffMeshLinkData.valid, "no next link");
            });
        }

        public static void APathActsEmptyAfterItsRecordIsDestroyed()
        {
            InLevel("grid_2x2.bin", made =>
            {
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kSource);
                NavMeshPath path = new NavMeshPath();
                Assert.IsTrue(NavMesh.CalculatePath(kSource, kTarget, kAllLayers, path), "a path before");
                Assert.IsTrue(agent.SetPath(path), "the agent takes it");
                path.DestroyNavMeshPath();
                Assert.AreEqual(IntPtr.Zero, path.m_Ptr, "the record's address is cleared");
                path.DestroyNavMeshPath();

                Assert.IsFalse(NavMesh.CalculatePath(kSource, kTarget, kAllLayers, path), "the mesh's CalculatePath");
                Assert.IsFalse(agent.CalculatePath(kTarget, path), "the agent's CalculatePath");
                Assert.AreEqual(0, path.corners.Length, "no corners");
                Assert.AreEqual(NavMeshPathStatus.Invalid, path.status, "invalid");
                Assert.IsFalse(agent.SetPath(path), "SetPath");
                Assert.IsTrue(agent.hasPath, "the agent keeps its path");
                agent.CopyPathTo(path);
                Assert.AreEqual(NavMeshPathStatus.Invalid, path.status, "CopyPathTo fills nothing");
                path.ClearCorners();
                Assert.AreEqual(0, path.corners.Length, "clearing finds nothing");
            });
        }

        // Destroyed twice by hand, then finalized: the finalizer frees nothing more.
        public static void TheFinalizerAfterDestroyingFreesNothing()
        {
            int before = FinalizedPath.finalized;
            MakeDestroyedPaths(8);
            Assert.IsTrue(Finalisers.CollectUntil(() => FinalizedPath.finalized >= before + 8), "the paths are finalized");
            // A double free would have ended the process; new records still come and go.
            NavMeshPath path = new NavMeshPath();
            Assert.AreEqual(NavMeshPathStatus.Invalid, path.status, "a new path");
            path.DestroyNavMeshPath();
        }

        static void MakeDestroyedPaths(int count)
        {
            for (int i = 0; i < count; i++)
            {
                FinalizedPath path = new FinalizedPath();
                path.DestroyNavMeshPath();
                path.DestroyNavMeshPath();
            }
        }

        // The grid's tile (1, 0): quad 0 below z = 5, quad 1 above, polygon 2 the baked connection
        // from (12, 0, 2) to (17, 0, 8) whose user value is 77 (salt 1, slot 1: 1 << 5 | 1 << 3 | p).
        const int kLowQuad = 40, kHighQuad = 41, kConnection = 42;

        // The record comes back by value across the boundary, every field in its place.
        public static void TheNextLinkOnTheAgentsPathComesBackFieldForField()
        {
            InLevel("grid_2x2.bin", made =>
            {
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", new Vector3(11, 0, 1));
                agent.autoTraverseOffMeshLink = false;
                NavMeshPath path = new NavMeshPath();
                Vector3 source = new Vector3(11, 0, 1);
                Vector3 target = new Vector3(18, 0, 9);
                NavigationProbe.FillPath(path.m_Ptr, new int[] { kLowQuad, kConnection, kHighQuad }, ref source, ref target);
                Assert.IsTrue(agent.SetPath(path), "the agent takes a path over the connection");
                OffMeshLinkData next = agent.nextOffMeshLinkData;
                Assert.IsTrue(next.valid, "valid");
                Assert.IsTrue(next.activated, "open");
                Assert.IsTrue(Vector3.Distance(new Vector3(12, 0, 2), next.startPos) < 1e-4f, "start " + next.startPos);
                Assert.IsTrue(Vector3.Distance(new Vector3(17, 0, 8), next.endPos) < 1e-4f, "end " + next.endPos);
                FieldInfo owner = typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
                Assert.AreEqual(77, owner.GetValue(next), "the connection's owner word");
                Assert.IsNull(next.offMeshLink, "which names no link component");
                Assert.IsFalse(agent.currentOffMeshLinkData.valid, "not on it yet");
            });
        }

        public static void StopWithoutAnArgumentKeepsUpdatingAsStopFalseDoes()
        {
            InLevel("grid_2x2.bin", made =>
            {
                var cases = new Dictionary<string, Action<NavMeshAgent>>
                {
                    { "Stop()", a => a.Stop() },
                    { "Stop(false)", a => a.Stop(false) },
                    { "Stop(true)", a => a.Stop(true) },
                };
                foreach (var stop in cases)
                {
                    NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kSource);
                    Assert.IsTrue(agent.SetDestination(kTarget), stop.Key + ": a destination");
                    stop.Value(agent);
                    Assert.AreEqual(stop.Key != "Stop(true)", agent.updatePosition, stop.Key + ": position updates");
                }
            });
        }

        public static void AnAgentOutsideTheCrowdLogsAndReturnsNormally()
        {
            InLevel(null, made =>
            {
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kSource);
                List<string> log = LogCapture.During(() => agent.destination = kTarget);
                Assert.AreEqual(1, log.Count, "one message");
                Assert.Contains("Error:", log[0], "an error");
                Assert.Contains("can only be called on an active agent that has been placed on a NavMesh", log[0], "the agent's message: " + log[0]);
                Assert.IsFalse(agent.SetDestination(kTarget), "SetDestination is false");
                OffMeshLinkData none = agent.currentOffMeshLinkData;
                Assert.IsFalse(none.valid, "no link outside the crowd");
                Assert.IsNull(none.offMeshLink, "and no link component");
            });
        }

        public static void LinkRecordsFindOnlyLinkComponents()
        {
            InLevel(null, made =>
            {
                OffMeshLink link = Add<OffMeshLink>(made, "OffMeshLink", kSource);
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kTarget);
                FieldInfo owner = typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
                Func<int, OffMeshLink> linkOf = id =>
                {
                    object boxed = new OffMeshLinkData();
                    owner.SetValue(boxed, id);
                    return ((OffMeshLinkData)boxed).offMeshLink;
                };
                Assert.IsTrue(ReferenceEquals(link, linkOf(link.instanceIdentifier)), "the link's own ID");
                Assert.IsNull(linkOf(agent.instanceIdentifier), "an agent's ID");
                Assert.IsNull(linkOf(agent.transform.instanceIdentifier), "a transform's ID");
                Assert.IsNull(linkOf(0), "no ID");

                link.startTransform = agent.transform;
                Assert.IsTrue(ReferenceEquals(agent.transform, link.startTransform), "a start transform");
                link.startTransform = null;
                Assert.IsNull(link.startTransform, "cleared");
                link.endTransform = link.transform;
                Assert.IsTrue(ReferenceEquals(link.transform, link.endTransform), "an end transform");
            });
        }

        public static void TheHitFlagReadsAnyNonZeroWordAsTrue()
        {
            NavMeshHit hit = new NavMeshHit();
            hit.hit = true;
            Assert.AreEqual(1, NavigationProbe.GetHitWord(ref hit), "true stores 1");
            NavigationProbe.SetHitWord(ref hit, 7);
            Assert.IsTrue(hit.hit, "7 reads true");
            hit.hit = false;
            Assert.AreEqual(0, NavigationProbe.GetHitWord(ref hit), "false stores 0");
        }

        public static void ComponentCallsOnANullOrDestroyedReceiverRaise()
        {
            InLevel(null, made =>
            {
                NavMeshAgent agent = Add<NavMeshAgent>(made, "NavMeshAgent", kSource);
                OffMeshLink link = Add<OffMeshLink>(made, "OffMeshLink", kSource);
                NavMeshObstacle obstacle = Add<NavMeshObstacle>(made, "NavMeshObstacle", kSource);
                VortaEngine.Object.DestroyImmediate(agent, false);
                VortaEngine.Object.DestroyImmediate(link, false);
                VortaEngine.Object.DestroyImmediate(obstacle, false);
                NavMeshAgent noAgent = null;
                var calls = new Dictionary<string, Action>
                {
                    { "destroyed agent speed", () => { float s = agent.speed; } },
                    { "destroyed agent destination", () => agent.destination = kTarget },
                    { "destroyed agent Stop", () => agent.Stop() },
                    { "destroyed agent path", () => { NavMeshPath p = agent.path; } },
                    { "null agent SetDestination", () => noAgent.SetDestination(kTarget) },
                    { "destroyed link activated", () => { bool a = link.activated; } },
                    { "destroyed link startTransform", () => link.startTransform = null },
                    { "destroyed obstacle radius", () => obstacle.radius = 1 },
                    { "destroyed obstacle velocity", () => { Vector3 v = obstacle.velocity; } },
                };
                foreach (var call in calls)
                    Assert.Throws<NullReferenceException>(call.Value, call.Key);
            });
        }

        public static void ObstacleMembersReachTheNativeObstacle()
        {
            InLevel(null, made =>
            {
                NavMeshObstacle obstacle = Add<NavMeshObstacle>(made, "NavMeshObstacle", kSource);
                obstacle.radius = 0;
                Assert.AreEqual(1e-5f, obstacle.radius, "a radius of 0 stores the least size");
                obstacle.height = 3;
                Assert.AreEqual(3.0f, obstacle.height, "height");
                obstacle.velocity = new Vector3(1, 0, 2);
                Assert.AreEqual(new Vector3(1, 0, 2), obstacle.velocity, "velocity");
                obstacle.velocity = new Vector3(float.NaN, 0, 0);
                Assert.AreEqual(new Vector3(1, 0, 2), obstacle.velocity, "a velocity that is not finite is refused");
                obstacle.carving = true;
                Assert.IsTrue(obstacle.carving, "carving");
                obstacle.carvingMoveThreshold = -2;
                Assert.AreEqual(-2.0f, obstacle.carvingMoveThreshold, "the threshold is stored as given");
            });
        }
    }
}
