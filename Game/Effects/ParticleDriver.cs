using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Threading;
using VortaEngine;

// Pushes the particles of the particle system beside it through a force field every frame: each
// force component is a wave of the particle's position (sine, cosine, Perlin noise, a colour
// channel of a texture or a value of a grid built from an audio clip), scrolled by an animated
// phase. It can also attract the particles to a point or to the vertices of a mesh, and keep one
// game object per particle. The force pass alone may be split over worker threads; it reads only
// managed data and the pure Perlin noise, so no other engine call leaves the main thread.
//
// Sections: settings and state; engine messages; the frame step; the force field; the object,
// phase and mesh-target passes; the debug field; the mesh tools.
public partial class ParticleDriver : MonoBehaviour
{
    public enum ForceWave
    {
        None = 0,
        Sine = 1,
        Cosine = 2,
        PerlinNoise = 3,
        TextureSample = 4,
        AudioSample = 5,
    }

    public enum TargetKind
    {
        Velocity = 0,
        Position = 1,
    }

    public enum ApplyKind
    {
        Add = 0,
        Set = 1,
    }

    /// Values other than the first two steer.
    public enum MeshPullMode
    {
        DistanceWeighted = 0,
        TimedLerp = 1,
        Steer = 2,
    }

    /// Values other than 0 split at the midpoints.
    public enum SubdivisionKind
    {
        Centroid = 0,
        Midpoints = 1,
    }

    // The largest audio grid side built at start, and the largest particle buffer: above them the
    // allocations (side squared floats, capacity particle records) would exhaust memory.
    const int kMaxBuiltGridSide = 4096;
    const int kMaxBufferCapacity = 1000000;
    const int kMaxGridSide = 2048;
    const float kZeroReplacement = 0.001f;
    const int kCentroidVertexLimit = 60000;
    const int kMidpointVertexLimit = 40000;
    // A particle with less remaining life than this loses its object and dies at the write-back.
    const float kObjectLifeEnd = 1.0f;

    /// Image sampled by TextureSample waves.
    public Texture2D SourceTexture;
    /// Clip whose samples build the audio grid at start.
    public AudioClip SourceAudio;
    /// AudioGridSize squared values, row j holding j × AudioGridSize onwards; built at start.
    [NonSerialized] public float[] AudioGrid;
    /// The source texture's pixels of mip level 0, read at start.
    [NonSerialized] public Color32[] TexturePixels;
    /// Cloned once per particle while ObjectPerParticle is set.
    public GameObject ParticleObjectPrefab;
    /// One clone per particle index; the clones belong to this driver, which destroys them.
    [NonSerialized] public List<GameObject> ParticleObjects = new List<GameObject>();
    public Transform AttractorTarget;
    public GameObject MeshTargetObject;
    /// The mesh target's vertices in its own space, read each frame.
    [NonSerialized] public Vector3[] MeshTargetVertices;
    /// The mesh target's mesh before the last subdivision.
    [NonSerialized] public Mesh SavedMesh;
    /// The workers started this frame; all are joined before the frame goes on.
    [NonSerialized] public List<Thread> Workers = new List<Thread>();
    /// This frame's copy of the particles, MaxParticles records.
    [NonSerialized] public ParticleSystem.Particle[] ParticleBuffer;
    [NonSerialized] public List<int> ChunkStarts = new List<int>();
    [NonSerialized] public List<int> ChunkCounts = new List<int>();
    /// Draw the field as debug lines.
    public bool DrawField;
    /// Half size of the drawn grid.
    public Vector3 FieldExtent = new Vector3(5, 0, 5);
    /// Grid step per axis.
    public Vector3 FieldSpacing = new Vector3(0.1f, 0.15f, 0.15f);
    public Color FieldColor = new Color(0, 1, 0, 1);
    public bool DriverEnabled = true;
    /// Capacity of ParticleBuffer, in particles.
    public int MaxParticles = 100000;
    /// The last force evaluation met a fully transparent pixel.
    [NonSerialized] public bool TransparentHit;
    public bool KillOnTransparent;
    /// Seconds: only particles younger than this die on transparent pixels.
    public float KillAgeWindow = 0.5f;
    /// Side of the audio grid, 0 to 2048.
    public int AudioGridSize = 512;
    /// First sample frame of the clip read for the grid.
    public int AudioSampleOffset = 10000;
    public TargetKind ForceTarget = TargetKind.Velocity;
    public ApplyKind ForceApply = ApplyKind.Add;
    /// Values outside the waves act as None.
    public ForceWave WaveX = ForceWave.None;
    public ForceWave WaveY = ForceWave.None;
    public ForceWave WaveZ = ForceWave.None;
    public Vector3 Amplitude = new Vector3(1, 1, 1);
    /// Per axis, the divisor of positions (the field's spatial scale).
    public Vector3 Frequency = new Vector3(1, 1, 1);
    public Vector3 Offset = new Vector3(0, 0, 0);
    /// Per axis, subtracted from the scaled positions.
    [NonSerialized] public Vector3 Phase = new Vector3(0, 0, 0);
    /// Phase change per second.
    public Vector3 PhaseSpeed = new Vector3(0, 0, 0);
    public bool PhaseFollowsTransform;
    public bool RandomPhase;
    public float RandomPhaseMin = -1000;
    public float RandomPhaseMax = 1000;
    public bool EmitOnTrigger;
    public int TriggerEmitCount = 0;
    public bool ObjectPerParticle;
    public bool DelayedObjectDestroy;
    /// Seconds; -1: the clones of dying particles are never destroyed.
    public float ObjectDestroyDelay = 1.0f;
    public bool AlignObjects;
    public bool AttractorEnabled;
    /// AttractorTarget's world position, copied each frame.
    [NonSerialized] public Vector3 AttractorPosition = new Vector3(0, 0, 0);
    /// Velocity change per second toward the attractor.
    public float AttractorStrength = 0;
    public bool MeshTargetEnabled;
    public float MeshTargetPull = 0.5f;
    public MeshPullMode MeshTargetMode = MeshPullMode.DistanceWeighted;
    /// Tetrahedron volume above which SubdivideMeshTarget splits a triangle.
    public float SubdivideThreshold = 0.1f;
    public SubdivisionKind SubdivideMode = SubdivisionKind.Centroid;
    public bool Multithreaded;
    /// The frame waits for its workers either way: the write-back must not race them.
    public bool WaitForWorkers;
    /// Chunks and workers of a split force pass.
    [NonSerialized] public int WorkerCount = SystemInfo.processorCount;
    /// Live particles copied this frame.
    [NonSerialized] public int ParticleCount;
    /// Seconds.
    [NonSerialized] public float FrameTime;
    [NonSerialized] public int TextureWidth;
    [NonSerialized] public Vector3 DriverPosition = new Vector3(0, 0, 0);
    /// Called with each chunk's start and count before the chunk's force steps, on the thread that runs it;
    /// tests slow or fail a chunk with it.
    [NonSerialized] public Action<int, int> ChunkHook;

    // The source texture's size at start and then at the start of each frame, read on the main
    // thread for the workers.
    int m_SampleWidth, m_SampleHeight;
    // The first failure of a worker this frame, logged by the main thread after the join.
    Exception m_WorkerFailure;
    bool m_WorkerFailureLogged;
    readonly object m_ChunkLock = new object();

    void Start()
    {
        Init();
    }

    void Update()
    {
        FrameUpdate();
    }

    void OnDestroy()
    {
        foreach (GameObject clone in ParticleObjects)
            if (clone != null)
                Destroy(clone, 0);
        ParticleObjects.Clear();
    }

    string OwnName
    {
        get { return gameObject.name; }
    }

    public void Init()
    {
        if (DelayedObjectDestroy && !Application.isPlaying)
            Debug.LogMessage(string.Format(GameDesignData.ParticleDriver.delayedDestroyEditModeMessage, OwnName));
        SetupTexture();
        SetupAudio();
        if (RandomPhase)
        {
            float x = VortaEngine.Random.Range(RandomPhaseMin, RandomPhaseMax);
            float y = VortaEngine.Random.Range(RandomPhaseMin, RandomPhaseMax);
            float z = VortaEngine.Random.Range(RandomPhaseMin, RandomPhaseMax);
            Phase = new Vector3(x, y, z);
        }
    }

    public void SetupTexture()
    {
        if (SourceTexture == null)
        {
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.noSourceTextureMessage, OwnName));
            return;
        }
        Debug.LogMessage(string.Format(GameDesignData.ParticleDriver.sourceTextureReadyMessage, OwnName, SourceTexture.name));
        TextureWidth = SourceTexture.width;
        TexturePixels = SourceTexture.GetPixels32(0);
        ReadSampleSize();
    }

    // Grid value (i, j) = B[2i] + A[2j] / 2, A and B two runs of 2n values from the clip.
    public void SetupAudio()
    {
        if (SourceAudio == null)
        {
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.noSourceAudioMessage, OwnName));
            return;
        }
        Debug.LogMessage(string.Format(GameDesignData.ParticleDriver.sourceAudioReadyMessage, OwnName, SourceAudio.name));
        int n = AudioGridSize;
        if (n < 0 || n > kMaxBuiltGridSide)
        {
            Debug.LogErrorMessage(string.Format(GameDesignData.ParticleDriver.audioGridTooLargeMessage, OwnName, n, kMaxBuiltGridSide));
            return;
        }
        AudioGrid = new float[n * n];
        bool shortA, shortB;
        float[] a = ReadClip(AudioSampleOffset, 2 * n, out shortA);
        float[] b = ReadClip(AudioSampleOffset + 2 * n, 2 * n, out shortB);
        if (shortA || shortB)
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.shortAudioMessage, OwnName, SourceAudio.name));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                AudioGrid[j * n + i] = b[2 * i] + a[2 * j] / 2;
    }

    // count interleaved values from the sample frame on; the values the clip does not hold are 0.
    float[] ReadClip(int fromFrame, int count, out bool cut)
    {
        float[] values = new float[count];
        int channels = Math.Max(SourceAudio.channels, 1);
        long held = fromFrame < 0 ? 0 : Math.Max(0L, ((long)SourceAudio.samples - fromFrame) * channels);
        cut = fromFrame < 0 || held < count;
        int read = (int)Math.Min(held, count);
        if (read == count)
            SourceAudio.GetData(values, fromFrame);
        else if (read > 0)
        {
            float[] part = new float[read];
            SourceAudio.GetData(part, fromFrame);
            Array.Copy(part, values, read);
        }
        return values;
    }

    /// If EmitOnTrigger: the system emits TriggerEmitCount particles and plays, children included.
    public void EmitBurst(object argument)
    {
        if (!EmitOnTrigger)
            return;
        ParticleSystem system = GetComponent(typeof(ParticleSystem)) as ParticleSystem;
        if (system == null)
            return;
        system.Emit(TriggerEmitCount);
        system.PlayWithChildren();
    }

    public void ValidateSettings()
    {
        if (ObjectPerParticle || MeshTargetEnabled)
            Multithreaded = false;
        if (SourceAudio != null)
        {
            AudioSampleOffset = (int)Mathf.Clamp(AudioSampleOffset, 0, SourceAudio.samples - 2f * AudioGridSize);
            AudioGridSize = (int)Mathf.Clamp(AudioGridSize, 0, kMaxGridSide);
        }
        Frequency = NonZero(Frequency, kZeroReplacement, ZeroValueMessages);
        Amplitude = NonZero(Amplitude, kZeroReplacement, ZeroValueMessages);
        FieldSpacing = NonZero(FieldSpacing, 1.0f, ZeroSpacingMessages);
        if (MaxParticles < 0 || MaxParticles > kMaxBufferCapacity)
        {
            int used = MaxParticles < 0 ? 0 : kMaxBufferCapacity;
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.bufferSizeMessage, OwnName, MaxParticles, kMaxBufferCapacity, used));
            MaxParticles = used;
        }
    }

    static readonly string[] ZeroValueMessages =
    {
        GameDesignData.ParticleDriver.zeroValueXMessage, GameDesignData.ParticleDriver.zeroValueYMessage,
        GameDesignData.ParticleDriver.zeroValueZMessage,
    };
    static readonly string[] ZeroSpacingMessages =
    {
        GameDesignData.ParticleDriver.zeroSpacingXMessage, GameDesignData.ParticleDriver.zeroSpacingYMessage,
        GameDesignData.ParticleDriver.zeroSpacingZMessage,
    };

    // Each component that is exactly 0 becomes the replacement, with the axis's warning.
    Vector3 NonZero(Vector3 value, float replacement, string[] messages)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (value[axis] == 0)
            {
                value[axis] = replacement;
                Debug.LogWarningMessage(string.Format(messages[axis], OwnName));
            }
        return value;
    }

    public void FrameUpdate()
    {
        if (!DriverEnabled)
            return;
        ValidateSettings();
        ReadSampleSize();
        if (DrawField)
            DrawFieldLines();
        ParticleSystem system = GetComponent(typeof(ParticleSystem)) as ParticleSystem;
        if (system == null)
        {
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.noParticleSystemMessage, OwnName));
            gameObject.SetActive(false);
            return;
        }
        if (AttractorEnabled && AttractorTarget != null)
            AttractorPosition = AttractorTarget.position;
        FrameTime = Time.deltaTime;
        ParticleBuffer = new ParticleSystem.Particle[MaxParticles];
        ParticleCount = system.GetParticles(ParticleBuffer);
        DriverPosition = transform.position;
        ForcePass();
        ObjectPass();
        AdvancePhase();
        if (MeshTargetEnabled && MeshTargetObject != null)
            MeshTargetPass();
        system.SetParticles(ParticleBuffer, ParticleCount);
    }

    void ReadSampleSize()
    {
        m_SampleWidth = SourceTexture != null ? SourceTexture.width : 0;
        m_SampleHeight = SourceTexture != null ? SourceTexture.height : 0;
    }

    // The chunks of this frame's force pass, then their force steps on the main thread or on one
    // new worker per chunk; every worker is joined before the frame goes on.
    void ForcePass()
    {
        ChunkStarts.Clear();
        ChunkCounts.Clear();
        if (!Multithreaded)
        {
            ChunkStarts.Add(0);
            ChunkCounts.Add(ParticleCount);
        }
        else if (WorkerCount > 0)
        {
            int per = ParticleCount / WorkerCount;
            for (int k = 0; k < WorkerCount; ++k)
            {
                ChunkStarts.Add(per * k);
                ChunkCounts.Add(k == WorkerCount - 1 ? per + ParticleCount % WorkerCount : per);
            }
        }
        if (ChunkStarts.Count == 0)
        {
            Debug.LogErrorMessage(string.Format(GameDesignData.ParticleDriver.noChunkMessage, OwnName, WorkerCount));
            return;
        }
        m_WorkerFailure = null;
        if (!Multithreaded)
            RunOneChunk();
        else
        {
            int chunks = ChunkStarts.Count;
            for (int k = 0; k < chunks; ++k)
            {
                Thread worker = new Thread(RunOneChunk);
                Workers.Add(worker);
                worker.Start();
            }
            foreach (Thread worker in Workers)
                worker.Join();
            Workers.Clear();
        }
        if (m_WorkerFailure != null && !m_WorkerFailureLogged)
        {
            m_WorkerFailureLogged = true;
            Debug.LogErrorMessage(string.Format(GameDesignData.ParticleDriver.workerFailedMessage, OwnName, m_WorkerFailure.Message));
        }
    }

    // Takes one chunk off the lists, in one step under the lock, and runs the force step on its
    // particles; a failure is kept for the main thread to log.
    void RunOneChunk()
    {
        int start, count;
        lock (m_ChunkLock)
        {
            if (ChunkStarts.Count == 0)
                return;
            start = ChunkStarts[0];
            count = ChunkCounts[0];
            ChunkStarts.RemoveAt(0);
            ChunkCounts.RemoveAt(0);
        }
        try
        {
            if (ChunkHook != null)
                ChunkHook(start, count);
            ForceChunk(start, count);
        }
        catch (Exception failure)
        {
            lock (m_ChunkLock)
                if (m_WorkerFailure == null)
                    m_WorkerFailure = failure;
        }
    }

    // The force step of every particle of the chunk, the settings read once for the chunk.
    void ForceChunk(int start, int count)
    {
        ParticleSystem.Particle[] buffer = ParticleBuffer;
        bool toPosition = ForceTarget == TargetKind.Position, set = ForceApply == ApplyKind.Set;
        bool attract = AttractorEnabled, kill = KillOnTransparent;
        Vector3 attractor = AttractorPosition;
        float strength = AttractorStrength, dt = FrameTime, window = KillAgeWindow;
        for (int i = start; i < start + count; ++i)
        {
            Vector3 position = buffer[i].position;
            bool hit;
            Vector3 force = ForceAt(position, out hit);
            if (toPosition)
            {
                position = set ? force : position + force;
                buffer[i].position = position;
            }
            else
                buffer[i].velocity = set ? force : buffer[i].velocity + force;
            if (attract)
                buffer[i].velocity += (attractor - position).normalized * strength * dt;
            // The hit belongs to this particle only; a particle younger than the window dies.
            if (kill && hit && buffer[i].lifetime >= buffer[i].startLifetime - window)
                buffer[i].lifetime = 0;
        }
    }

    /// The field's force at the position; TransparentHit says whether a texture sample met a
    /// fully transparent pixel (with KillOnTransparent).
    public Vector3 ForceAt(Vector3 p)
    {
        bool hit;
        Vector3 force = ForceAt(p, out hit);
        TransparentHit = hit;
        return force;
    }

    // The hit belongs to this evaluation alone, so that workers share no result. Per component:
    // the position and frequency of its sine argument, then the two scaled positions, with their
    // phases, that its noise and samples read.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    Vector3 ForceAt(Vector3 p, out bool hit)
    {
        hit = false;
        Vector3 f = Frequency, phase = Phase;
        float sx = p.x / f.x, sy = p.y / f.y, sz = p.z / f.z;
        float fx = WaveX == ForceWave.None ? 0 : Component(WaveX, 0, p.z, f.x, phase.x, sz, phase.z, sy, phase.y, ref hit);
        float fy = WaveY == ForceWave.None ? 0 : Component(WaveY, 1, p.z, f.y, phase.y, sx, phase.x, sz, phase.z, ref hit);
        float fz = WaveZ == ForceWave.None ? 0 : Component(WaveZ, 2, p.x, f.z, phase.z, sy, phase.y, sx, phase.x, ref hit);
        return new Vector3(fx, fy, fz);
    }

    // One force component: axis 0-2 picks its amplitude and offset, the sampled channel and the
    // grid order; a and b are scaled positions, shifted by their phases for the noise and the
    // samples (the samples scale them by 100 first).
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    float Component(ForceWave wave, int axis, float sinePosition, float sineFrequency, float sinePhase,
                    float a, float aPhase, float b, float bPhase, ref bool hit)
    {
        float dt = FrameTime;
        float amplitude = axis == 0 ? Amplitude.x : axis == 1 ? Amplitude.y : Amplitude.z;
        float offset = axis == 0 ? Offset.x : axis == 1 ? Offset.y : Offset.z;
        switch (wave)
        {
            case ForceWave.Sine:
                return (Mathf.Sin(sinePosition / sineFrequency - sinePhase) * amplitude + offset) * dt;
            case ForceWave.Cosine:
                return (Mathf.Cos(sinePosition / sineFrequency - sinePhase) * amplitude + offset) * dt;
            case ForceWave.PerlinNoise:
                return ((Mathf.PerlinNoise(a - aPhase, b - bPhase) * 2 - 1) * amplitude + offset) * dt;
            case ForceWave.TextureSample:
                if (TexturePixels == null || TexturePixels.Length == 0)
                    return 0;
                return (TextureSampleAt(a * 100 - aPhase, b * 100 - bPhase, axis, ref hit) * amplitude * dt + offset) * dt;
            case ForceWave.AudioSample:
                if (AudioGrid == null || AudioGrid.Length == 0)
                    return 0;
                return (AudioSampleAt(a * 100 - aPhase, b * 100 - bPhase, axis) * amplitude * dt + offset) * dt;
        }
        return 0;
    }

    // The channel of the pixel at (u, v), wrapped by the texture's size with the sign kept, as
    // -1 .. 1; 0 where the lookup falls outside the pixels read at start (the texture was resized).
    float TextureSampleAt(float u, float v, int axis, ref bool hit)
    {
        int w = m_SampleWidth, h = m_SampleHeight;
        if (w <= 0 || h <= 0)
            return 0;
        long index = Math.Abs((long)w * (int)(v % h) + (int)(u % w));
        if (index >= TexturePixels.Length)
            return 0;
        Color32 pixel = TexturePixels[index];
        byte channel = axis == 0 ? pixel.r : axis == 1 ? pixel.g : pixel.b;
        if (KillOnTransparent && pixel.a == 0)
            hit = true;
        return channel / 256f * 2 - 1;
    }

    // The grid value at (u, v), column-major for x and y and row-major for z; 0 outside the grid
    // built at start (the grid size was raised since).
    float AudioSampleAt(float u, float v, int axis)
    {
        int n = AudioGridSize;
        if (n <= 0)
            return 0;
        long a = (int)(u % n), b = (int)(v % n);
        long index = Math.Abs(axis == 2 ? n * b + a : n * a + b);
        return index < AudioGrid.Length ? AudioGrid[index] : 0;
    }

    void ObjectPass()
    {
        if (!ObjectPerParticle || ParticleObjectPrefab == null)
        {
            foreach (GameObject clone in ParticleObjects)
                if (clone != null)
                    DestroyImmediate(clone, false);
            ParticleObjects.Clear();
            return;
        }
        for (int i = 0; i < ParticleObjects.Count && i < ParticleCount; ++i)
            if (ParticleObjects[i] == null)
                ParticleObjects[i] = Clone(ParticleBuffer[i].position);
        while (ParticleObjects.Count < ParticleCount)
            ParticleObjects.Add(Clone(ParticleBuffer[ParticleObjects.Count].position));
        while (ParticleObjects.Count > ParticleCount)
        {
            GameObject last = ParticleObjects[ParticleObjects.Count - 1];
            if (last != null)
                DestroyImmediate(last, false);
            ParticleObjects.RemoveAt(ParticleObjects.Count - 1);
        }
        for (int i = 0; i < ParticleCount; ++i)
            FollowParticle(i);
    }

    GameObject Clone(Vector3 position)
    {
        return InstantiateAt(ParticleObjectPrefab, position, Quaternion.identity) as GameObject;
    }

    void FollowParticle(int i)
    {
        GameObject clone = ParticleObjects[i];
        if (clone == null)
            return;
        Vector3 position = ParticleBuffer[i].position;
        clone.transform.position = position;
        if (AlignObjects)
            clone.transform.LookAtWithUp(position + ParticleBuffer[i].velocity, Vector3.axisY);
        if (ParticleBuffer[i].lifetime >= kObjectLifeEnd)
            return;
        if (DelayedObjectDestroy && Application.isPlaying)
        {
            if (ObjectDestroyDelay != -1)
                Destroy(clone, ObjectDestroyDelay);
        }
        else
            DestroyImmediate(clone, false);
        ParticleObjects[i] = null;
        ParticleBuffer[i].lifetime = -1;
    }

    void AdvancePhase()
    {
        if (!PhaseFollowsTransform)
        {
            Phase += PhaseSpeed * FrameTime;
            return;
        }
        Vector3 q = new Vector3(DriverPosition.x / Frequency.x, DriverPosition.y / Frequency.y, DriverPosition.z / Frequency.z);
        if (IsSampled(WaveX) || IsSampled(WaveY) || IsSampled(WaveZ))
        {
            float c = TextureWidth / 2;
            Phase = q * 100 + new Vector3(c, c, c);
        }
        else
            Phase = q;
    }

    static bool IsSampled(ForceWave wave)
    {
        return wave == ForceWave.TextureSample || wave == ForceWave.AudioSample;
    }

    // The target's mesh filter, or null (with the warning) when it has none or no mesh.
    MeshFilter TargetFilter()
    {
        MeshFilter filter = MeshTargetObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter != null && filter.sharedMesh != null)
            return filter;
        Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.meshTargetWithoutFilterMessage, OwnName, MeshTargetObject.name));
        return null;
    }

    void MeshTargetPass()
    {
        MeshFilter filter = TargetFilter();
        if (filter == null)
        {
            MeshTargetObject = null;
            return;
        }
        MeshTargetVertices = filter.sharedMesh.vertices;
        Transform target = MeshTargetObject.transform;
        int pairs = Math.Min(ParticleCount, MeshTargetVertices.Length);
        for (int i = 0; i < pairs; ++i)
        {
            Vector3 w = target.TransformPoint(MeshTargetVertices[i]);
            Vector3 p = ParticleBuffer[i].position;
            if (MeshTargetMode == MeshPullMode.DistanceWeighted)
            {
                float d = Vector3.Distance(w, p);
                ParticleBuffer[i].position = Lerp(p, w, Mathf.ClampToUnit(1 / (d * d) * MeshTargetPull));
            }
            else if (MeshTargetMode == MeshPullMode.TimedLerp)
                ParticleBuffer[i].position = Lerp(p, w, Mathf.ClampToUnit(MeshTargetPull * FrameTime));
            else
                ParticleBuffer[i].velocity += (w - p).normalized * MeshTargetPull * FrameTime;
        }
    }

    /// Draws the field's force on a grid around the driver as debug lines, none where a texture
    /// sample is transparent; returns the number of lines.
    public int DrawFieldLines()
    {
        float scale = ForceApply == ApplyKind.Set ? 0.1f : 10f;
        // The spacing's sign is dropped: a negative step would never reach the far side.
        Vector3 step = new Vector3(Mathf.Abs(FieldSpacing.x), Mathf.Abs(FieldSpacing.y), Mathf.Abs(FieldSpacing.z));
        Vector3 centre = transform.position;
        int lines = 0;
        for (float x = -FieldExtent.x; x <= FieldExtent.x; x += step.x)
            for (float y = -FieldExtent.y; y <= FieldExtent.y; y += step.y)
                for (float z = -FieldExtent.z; z <= FieldExtent.z; z += step.z)
                {
                    Vector3 g = centre + new Vector3(x, y, z);
                    Vector3 force = ForceAt(g);
                    if (TransparentHit)
                        continue;
                    Debug.DrawLine(g, g + force * scale, FieldColor);
                    ++lines;
                }
        return lines;
    }

    /// |p1 · (p2 × p3)| / 6: the volume of the tetrahedron of the three points and the origin.
    public static float TetraVolume(Vector3 p1, Vector3 p2, Vector3 p3)
    {
        return Mathf.Abs(Vector3.Dot(p1, Vector3.Cross(p2, p3))) * 0.16666667f;
    }

    /// a + t × (b − a), not clamped.
    public static Vector3 Lerp(Vector3 a, Vector3 b, float t)
    {
        return a + t * (b - a);
    }
}
