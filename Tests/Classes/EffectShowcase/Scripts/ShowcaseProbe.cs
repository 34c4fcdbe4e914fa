using System.Collections.Generic;
using Ovx;
using VortaEngine;

// Watches the showcase level in the player: each timed event of the timeline as it fires (and
// what it did), the registry handing out its template and a copy and then the same two again,
// the group switching itself off after its effects and playing again, the trail growing, the cone
// spinning under the small module's spinner, the particle driver setting its particles' velocities,
// the beam demo stretching its beam and the small module's destroyer removing its object; then
// quits. Times are the effects' and the game's own, so a stalled frame delays the lines but
// changes none.
public class ShowcaseProbe : MonoBehaviour
{
    public EffectRegistry registry;
    public EffectGroup group;
    public EffectComponent trail;
    public EffectComponent cone;
    public EffectComponent timeline;
    public GameObject scratch;
    public Light lamp;
    public ParticleDriver driver;
    public EffectComponent beam;
    public Transform beamEnd;
    /// Lines the probe waits for before it quits (a level without some of the events says fewer).
    public int expectedLines;

    readonly Dictionary<EffectEventComponent, float> lastElapsed = new Dictionary<EffectEventComponent, float>();
    readonly Dictionary<string, int> firedFrame = new Dictionary<string, int>();
    readonly HashSet<string> said = new HashSet<string>();
    readonly List<EffectComponent> firstPlays = new List<EffectComponent>();
    Vector3 cameraRest;
    Quaternion coneStart;
    int registryPhase;
    int groupPhase;
    bool quitting;

    void Say(string line)
    {
        Debug.LogMessage("ShowcaseProbe: " + line);
        ++linesSaid;
    }

    int linesSaid;
    float slowBefore = -1;

    // Says the line once, the first frame its condition holds.
    void Once(string key, bool when, string line)
    {
        if (when && said.Add(key))
            Say(line);
    }

    void Start()
    {
        cameraRest = Camera.main.transform.position;
        coneStart = cone.transform.rotation;
        Say("registry holds Burst " + registry.Effects.ContainsKey("Burst") + ", group of " + group.GroupEffects.Count +
            " effects, timeline of " + timeline.Events.Count + " events");
    }

    void LateUpdate()
    {
        WatchEvents();
        WatchRegistry();
        WatchGroup();
        float game = Time.timeSinceLevelLoad;
        if (trail.ElapsedTime >= 1 && said.Add("trail"))
        {
            EffectNode node = LiveNode(trail);
            Say("the trail grew: " + (node != null && node.TrailGeo != null && node.TrailGeo.PointCount > 2));
        }
        if (game >= 1 && said.Add("cone"))
        {
            EffectNode node = LiveNode(cone);
            Say("the cone spins under the small module's spinner: " + (Quaternion.AngleDegrees(coneStart, cone.transform.rotation) > 20) +
                ", its geometry has " + (node != null && node.ConeGeo != null ? node.ConeGeo.Segments : 0) + " segments");
        }
        if (game >= 1 && said.Add("driver"))
        {
            // The driver sets each particle's velocity to its force: a noise wave along x, none
            // along y and z. A particle born since its pass this frame keeps its start velocity.
            var particles = new ParticleSystem.Particle[driver.MaxParticles];
            int count = driver.particleSystem.GetParticles(particles), set = 0;
            for (int i = 0; i < count; ++i)
                if (particles[i].velocity.y == 0 && particles[i].velocity.z == 0 && Mathf.Abs(particles[i].velocity.x) <= driver.FrameTime)
                    ++set;
            Say("the particle driver sets its particles' velocities: " + (count > 5 && set >= 0.9f * count));
        }
        if (game >= 0.5f && said.Add("beam"))
        {
            EffectNode node = LiveNode(beam);
            float length = Vector3.Distance(beamEnd.position, beam.transform.position);
            Vector3 facing = (beamEnd.position - beam.transform.position).normalized;
            Say("the beam demo stretches its beam to its end point and faces it: " +
                (node != null && node.Scale == new Vector2(1, length) && (beam.transform.worldAxisZ - facing).magnitude < 1e-4f));
        }
        // The destroyer's delay is game time; a frame's step is at most the time manager's maximum.
        Once("scratch", scratch == null, "the small module's destroyer removed its object after its second: " +
                                         (game >= 1 && game < 1 + Time.maximumDeltaTime + 0.01f));
        if (linesSaid >= expectedLines && !quitting)
        {
            quitting = true;
            Say("quitting");
            Application.Quit();
        }
    }

    static EffectNode LiveNode(EffectComponent effect)
    {
        foreach (EffectNode node in effect.Layers[0].ActiveNodes)
            if (node != null)
                return node;
        return null;
    }

    void WatchEvents()
    {
        foreach (EffectEventComponent e in timeline.Events)
        {
            float before;
            if (!lastElapsed.TryGetValue(e, out before))
                before = -1;
            lastElapsed[e] = e.ElapsedTime;
            if (e.RuntimeEvent == null || !e.RuntimeEvent.IsFired() || firedFrame.ContainsKey(e.name))
                continue;
            firedFrame[e.name] = Time.frameCount;
            Say("event " + e.name + " fired within a frame of its time " + e.StartTime + ": " + (before < e.StartTime && e.StartTime <= e.ElapsedTime));
        }
        foreach (EffectEventComponent e in timeline.Events)
        {
            int frame;
            if (!firedFrame.TryGetValue(e.name, out frame))
                continue;
            if (e.EventKind == EffectEventKind.Shake)
            {
                CameraShake shake = (CameraShake)Camera.main.GetComponent(typeof(CameraShake));
                Once("shake", Time.frameCount >= frame + 2, "the shake moves the camera: " +
                                                              (shake != null && (Camera.main.transform.position - cameraRest).magnitude > 1e-3f));
            }
            else if (e.EventKind == EffectEventKind.Light)
                Once("light", true, "the light is on at intensity " + lamp.intensity + " range " + lamp.range + ": " + lamp.gameObject.activeSelf);
            else if (e.EventKind == EffectEventKind.TimeScale)
            {
                Once("slow", true, "time runs at " + Time.timeScale);
                // The event holds the scale for its duration in real seconds: its elapsed effect
                // time over the scale it set.
                float held = e.RuntimeEvent.ElapsedTime / e.TimeScaleValue;
                Once("fast", Time.timeScale == 1, "time runs at 1 again once the event has held it for its duration: " +
                                                  (slowBefore <= e.TimeScaleDuration && held > e.TimeScaleDuration));
                slowBefore = held;
            }
            else if (e.EventKind == EffectEventKind.CameraEffect)
            {
                ScreenGlow glow = (ScreenGlow)Camera.main.GetComponent(typeof(ScreenGlow));
                Once("glow", true, "the camera glows: " + (glow != null && glow.enabled));
            }
        }
    }

    // Two plays in one frame take the idle template and make one copy; once both are done, two
    // more plays take the same two.
    void WatchRegistry()
    {
        if (registryPhase == 0 && timeline.ElapsedTime >= 0.3f)
        {
            List<EffectComponent> instances = registry.Effects["Burst"];
            EffectComponent template = instances[0];
            firstPlays.Add(registry.Play("Burst"));
            firstPlays.Add(registry.Play("Burst"));
            Say("two plays in a frame take the template and a copy: " + (firstPlays[0] == template && firstPlays[1] != template && firstPlays[1] != null) +
                ", instances " + instances.Count);
            registryPhase = 1;
        }
        else if (registryPhase == 1 && registry.CountIdle("Burst") == 2)
        {
            EffectComponent a = registry.Play("Burst"), b = registry.Play("Burst");
            Say("two more plays after they ended reuse them: " + (firstPlays.Contains(a) && firstPlays.Contains(b) && a != b) +
                ", instances " + registry.Effects["Burst"].Count);
            registryPhase = 2;
        }
    }

    void WatchGroup()
    {
        if (groupPhase == 0 && !group.gameObject.activeSelf)
        {
            Say("the group switched itself off after its effects ended");
            group.Activate();
            Say("the group plays again: " + (group.gameObject.activeSelf && trail.gameObject.activeSelf && cone.gameObject.activeSelf));
            groupPhase = 1;
        }
    }
}
