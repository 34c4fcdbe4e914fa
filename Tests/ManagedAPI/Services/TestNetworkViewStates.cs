using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes whatever its test asks into the view's stream, to send a peer states no component
    // would: cut short, or holding numbers that are not finite.
    public class ForgedState : MonoBehaviour
    {
        public Action<BitStream> write { get; set; }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            if (stream.isWriting && write != null)
                write(stream);
        }
    }

    // Rigid bodies and animations synchronised through network views between the script's network
    // manager (the server) and a client in the same process.
    public static class TestNetworkViewStates
    {
        static bool Near(Vector3 a, Vector3 b, float tolerance)
        {
            return Math.Abs(a.x - b.x) <= tolerance && Math.Abs(a.y - b.y) <= tolerance && Math.Abs(a.z - b.z) <= tolerance;
        }

        static bool Near(Quaternion a, Quaternion b, float tolerance)
        {
            return Math.Abs(Quaternion.Dot(a, b)) >= 1.0f - tolerance;
        }

        static Rigidbody BodyOn(NetworkView view)
        {
            Rigidbody body = (Rigidbody)view.gameObject.AddComponent("Rigidbody");
            body.useGravity = false;
            return body;
        }

        static AnimationClip Clip(float length)
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localScale.y", new AnimationCurve(new Keyframe(0, 1), new Keyframe(length, 1)));
            return clip;
        }

        // Two states, "Walk" (1 s) and "Run" (2 s), on the view's object.
        static Animation AnimationOn(NetworkView view)
        {
            Animation animation = (Animation)view.gameObject.AddComponent("Animation");
            animation.AddClip(Clip(1), "Walk");
            animation.AddClip(Clip(2), "Run");
            return animation;
        }

        // Updates both peers until `done` holds, for at most about five seconds.
        static bool PumpUntil(Func<bool> done)
        {
            for (int i = 0; i < 500 && !done(); ++i)
                NetworkProbe.Pump(10);
            return done();
        }

        public static void RigidBodiesAndAnimationsReachTheOtherPeerWithinTolerance()
        {
            TestNetwork.WithSession((atServer, atClient) => {
                Rigidbody source = BodyOn(atServer);
                atServer.observed = source;
                Rigidbody sink = null;
                TestNetwork.AsClient(() => {
                    sink = BodyOn(atClient);
                    atClient.observed = sink;
                });
                Quaternion turn = Quaternion.AngleAxis(30, new Vector3(0, 1, 0));
                source.position = new Vector3(1, 2, 3);
                source.rotation = turn;
                source.velocity = new Vector3(4, 0, -1);
                source.angularVelocity = new Vector3(0, 0, 2);
                Assert.IsTrue(PumpUntil(() => Near(sink.position, new Vector3(1, 2, 3), 1e-4f)), "the position arrives");
                Assert.IsTrue(Near(sink.rotation, turn, 1e-4f), "with the rotation");
                Assert.IsTrue(Near(sink.velocity, new Vector3(4, 0, -1), 1e-4f), "the velocity");
                Assert.IsTrue(Near(sink.angularVelocity, new Vector3(0, 0, 2), 1e-4f), "and the angular velocity");
                // A later change travels as an update.
                source.velocity = new Vector3(0, 6, 0);
                Assert.IsTrue(PumpUntil(() => Near(sink.velocity, new Vector3(0, 6, 0), 1e-4f)), "a changed velocity arrives");
                Assert.IsTrue(Near(sink.position, new Vector3(1, 2, 3), 1e-4f), "the unchanged position stays");

                NetworkViewID id = Network.AllocateViewID();
                NetworkView animatedAtServer = TestNetwork.MakeView("Animated", id);
                Animation played = AnimationOn(animatedAtServer);
                animatedAtServer.observed = played;
                Animation copy = null;
                TestNetwork.AsClient(() => {
                    NetworkView animatedAtClient = TestNetwork.MakeView("Animated copy", id);
                    copy = AnimationOn(animatedAtClient);
                    animatedAtClient.observed = copy;
                });
                played["Walk"].enabled = true;
                played["Walk"].weight = 0.75f;
                played["Walk"].time = 0.5f;
                played["Run"].enabled = true;
                played["Run"].weight = 0.25f;
                played["Run"].time = 1.5f;
                Assert.IsTrue(PumpUntil(() => Math.Abs(copy["Run"].time - 1.5f) <= 0.01f), "the second state's time arrives");
                Assert.IsTrue(copy["Walk"].enabled && copy["Run"].enabled, "both states are enabled");
                Assert.IsTrue(Math.Abs(copy["Walk"].weight - 0.75f) <= 0.01f, "the first weight");
                Assert.IsTrue(Math.Abs(copy["Walk"].time - 0.5f) <= 0.01f, "the first time");
                Assert.IsTrue(Math.Abs(copy["Run"].weight - 0.25f) <= 0.01f, "the second weight");
                played["Walk"].enabled = false;
                Assert.IsTrue(PumpUntil(() => !copy["Walk"].enabled), "a disabled state is disabled on the other peer");
            });
        }

        // Updates both peers until the log has had `text` in three lines since the call, so that
        // the message looked for, not one sent before, was among them.
        static bool PumpUntilLoggedThrice(string text, List<string> seen)
        {
            seen.Clear();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
            try
            {
                return PumpUntil(() => seen.FindAll(line => line.Contains(text)).Count >= 3);
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
        }

        public static void StatesCutShortOrNotFiniteAreNotApplied()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("ForgedState"), "the forger is a script");
            float nan = float.NaN;
            TestNetwork.WithSession((atServer, atClient) => {
                atServer.stateSynchronization = NetworkStateSynchronization.Unreliable;
                ForgedState forger = atServer.gameObject.AddComponentGeneric<ForgedState>();
                atServer.observed = forger;
                NetworkViewID id = Network.AllocateViewID();
                NetworkView forgedAnimation = TestNetwork.MakeView("Forged animation", id);
                forgedAnimation.stateSynchronization = NetworkStateSynchronization.Unreliable;
                ForgedState animationForger = forgedAnimation.gameObject.AddComponentGeneric<ForgedState>();
                forgedAnimation.observed = animationForger;
                Rigidbody sink = null;
                Animation copy = null;
                TestNetwork.AsClient(() => {
                    atClient.stateSynchronization = NetworkStateSynchronization.Unreliable;
                    sink = BodyOn(atClient);
                    atClient.observed = sink;
                    NetworkView animated = TestNetwork.MakeView("Animated", id);
                    animated.stateSynchronization = NetworkStateSynchronization.Unreliable;
                    copy = AnimationOn(animated);
                    animated.observed = copy;
                    Network.logLevel = NetworkLogLevel.Full;
                });
                sink.position = new Vector3(-1, -1, -1);
                copy["Walk"].time = 0.125f;
                Vector3 place = new Vector3(5, 5, 5);
                Vector3 still = Vector3.zero;
                Quaternion turn = Quaternion.identity;
                string refused = "Received a rigid body state for view ID " + atClient.viewID + " that holds no finite number; it is ignored.";
                string received = "Received state update for view ID " + atClient.viewID;
                // Each case: what the server sends, and the text the client logs for it.
                var cases = new[] {
                    new { what = "a position that is not a number", logged = refused,
                          write = (Action<BitStream>)(s => { Vector3 p = new Vector3(nan, 0, 0); s.Serialize(ref p); s.Serialize(ref turn); s.Serialize(ref still); s.Serialize(ref still); }) },
                    new { what = "an infinite angular velocity", logged = refused,
                          write = (Action<BitStream>)(s => { Vector3 spin = new Vector3(0, float.PositiveInfinity, 0); s.Serialize(ref place); s.Serialize(ref turn); s.Serialize(ref still); s.Serialize(ref spin); }) },
                    new { what = "a state without its velocities", logged = received,
                          write = (Action<BitStream>)(s => { s.Serialize(ref place); s.Serialize(ref turn); }) },
                };
                List<string> log = new List<string>();
                foreach (var c in cases)
                {
                    forger.write = c.write;
                    Assert.IsTrue(PumpUntilLoggedThrice(c.logged, log), c.what + " arrives: " + string.Join(" | ", log.ToArray()));
                    Assert.IsTrue(Near(sink.position, new Vector3(-1, -1, -1), 0), c.what + " is not applied");
                }
                forger.write = s => { s.Serialize(ref place); s.Serialize(ref turn); s.Serialize(ref still); s.Serialize(ref still); };
                Assert.IsTrue(PumpUntil(() => Near(sink.position, place, 1e-4f)), "a whole state is applied");

                // The client's animation has two states: one record is too few, and the animation
                // module refuses a time that is not a number.
                var animationCases = new[] {
                    new { what = "one record for two states", logged = "Received state update for view ID " + id,
                          write = (Action<BitStream>)(s => { bool on = true; float weight = 1, time = 0.75f; s.Serialize(ref on); s.Serialize(ref weight); s.Serialize(ref time); }) },
                    new { what = "a time that is not a number", logged = "holds a weight or time that is no finite number",
                          write = (Action<BitStream>)(s => { for (int i = 0; i < 2; ++i) { bool on = true; float weight = 1, time = i == 0 ? 0.75f : nan; s.Serialize(ref on); s.Serialize(ref weight); s.Serialize(ref time); } }) },
                };
                foreach (var c in animationCases)
                {
                    animationForger.write = c.write;
                    Assert.IsTrue(PumpUntilLoggedThrice(c.logged, log), c.what + " arrives: " + string.Join(" | ", log.ToArray()));
                    Assert.AreEqual(0.125f, copy["Walk"].time, c.what + " is not applied");
                    Assert.IsFalse(copy["Walk"].enabled, c.what + " enables nothing");
                }
                animationForger.write = s => { for (int i = 0; i < 2; ++i) { bool on = true; float weight = 1, time = 0.75f; s.Serialize(ref on); s.Serialize(ref weight); s.Serialize(ref time); } };
                Assert.IsTrue(PumpUntil(() => copy["Walk"].enabled && Math.Abs(copy["Walk"].time - 0.75f) <= 0.01f), "two whole records are applied");
            });
        }
    }
}
