using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLegacyParticles
    {
        private static ParticleEmitter MakeEmitter(string name)
        {
            GameObject gameObject = new GameObject(name);
            ParticleEmitter emitter = gameObject.AddComponent("EllipsoidParticleEmitter") as ParticleEmitter;
            Assert.IsNotNull(emitter, "an ellipsoid emitter typed as its base");
            emitter.emit = false;
            return emitter;
        }

        public static void EmitterSettingsKeepTheirRangesAtZeroOrMore()
        {
            ParticleEmitter emitter = MakeEmitter("Settings");
            Assert.AreEqual(emitter, emitter.gameObject.particleEmitter, "the typed shortcut of the game object");
            Assert.AreEqual(emitter, emitter.particleEmitter, "the typed shortcut of the component");
            emitter.minSize = -1f;
            Assert.AreEqual(0f, emitter.minSize, "minSize -1 is stored as 0");
            emitter.maxEmission = -3f;
            Assert.AreEqual(0f, emitter.maxEmission, "so is every range");
            emitter.rndAngularVelocity = float.NaN;
            Assert.AreEqual(0f, emitter.rndAngularVelocity, "not a number too");
            emitter.angularVelocity = -1f;
            Assert.AreEqual(-1f, emitter.angularVelocity, "angularVelocity is kept as given");
            emitter.emitterVelocityScale = -2f;
            Assert.AreEqual(-2f, emitter.emitterVelocityScale, "and so is the velocity scale");
            emitter.worldVelocity = new Vector3(1, 2, 3);
            emitter.localVelocity = new Vector3(4, 5, 6);
            emitter.rndVelocity = new Vector3(7, 8, 9);
            Assert.AreEqual(new Vector3(1, 2, 3), emitter.worldVelocity, "world velocity");
            Assert.AreEqual(new Vector3(4, 5, 6), emitter.localVelocity, "local velocity");
            Assert.AreEqual(new Vector3(7, 8, 9), emitter.rndVelocity, "random velocity");
            emitter.useWorldSpace = false;
            emitter.rndRotation = true;
            Assert.IsFalse(emitter.useWorldSpace, "local space");
            Assert.IsTrue(emitter.rndRotation, "random rotation");
            emitter.enabled = false;
            Assert.IsFalse(emitter.enabled, "disabled");
            emitter.emit = true;
            Assert.IsTrue(emitter.emit, "emitting");
            VortaEngine.Object.DestroyImmediate(emitter.gameObject, false);
        }

        public static void ParticlesCrossWithDegreesAndDropTheDead()
        {
            ParticleEmitter emitter = MakeEmitter("Records");
            Assert.AreEqual(0, emitter.particles.Length, "no particles: an empty array");
            emitter.Emit(new Vector3(1, 2, 3), new Vector3(0, 1, 0), 0.5f, 2f, new Color(0.5f, 0f, 1f, 1f), 90f, 180f);
            Particle[] one = emitter.particles;
            Assert.AreEqual(1, one.Length, "one particle");
            Assert.IsTrue(Math.Abs(one[0].rotation - 90f) < 1e-3f, "rotation 90 reads back 90");
            Assert.IsTrue(Math.Abs(one[0].angularVelocity - 180f) < 1e-3f, "angular velocity 180 reads back 180");
            Assert.AreEqual(128f / 255f, one[0].color.r, "0.5 is stored as 128");
            Assert.AreEqual(2f, one[0].startEnergy, "the start energy is the energy");

            Particle[] three = new Particle[3];
            for (int i = 0; i < 3; ++i)
            {
                three[i].position = new Vector3(i, 0, 0);
                three[i].energy = i == 1 ? 0f : 1f;
                three[i].startEnergy = 0.5f;
            }
            emitter.particles = three;
            Particle[] kept = emitter.particles;
            Assert.AreEqual(2, kept.Length, "the second, of energy 0, is dropped");
            Assert.AreEqual(new Vector3(2, 0, 0), kept[1].position, "the others keep their order");
            Assert.AreEqual(1f, kept[0].startEnergy, "start energy at least the energy");
            emitter.particles = null;
            Assert.AreEqual(0, emitter.particleCount, "null removes every particle");
            emitter.particles = three;
            emitter.particles = new Particle[0];
            Assert.AreEqual(0, emitter.particleCount, "so does an empty array");

            emitter.Emit(20000);
            Assert.AreEqual(16250, emitter.particleCount, "at most 16250");
            emitter.Emit(new Vector3(0, 0, 0), Vector3.zero, 1f, 1f, Color.white);
            Assert.AreEqual(16250, emitter.particleCount, "a particle beyond them is dropped");
            emitter.ClearParticles();
            Assert.AreEqual(0, emitter.particleCount, "cleared");
            emitter.Emit(0);
            emitter.Emit(-5);
            Assert.AreEqual(0, emitter.particleCount, "counts of 0 or less emit nothing");
            emitter.minEmission = 2.5f;
            emitter.maxEmission = 2.9f;
            emitter.Emit();
            Assert.AreEqual(2, emitter.particleCount, "a count between 2.5 and 2.9 emits 2");
            VortaEngine.Object.DestroyImmediate(emitter.gameObject, false);
        }

        public static void SimulateStepsTheEmitterAndItsAnimator()
        {
            ParticleEmitter emitter = MakeEmitter("Simulated");
            ParticleAnimator animator = emitter.gameObject.AddComponent("ParticleAnimator") as ParticleAnimator;
            Assert.IsNotNull(animator, "an animator");
            animator.force = new Vector3(0, -10, 0);
            animator.damping = 1f;
            emitter.Emit(Vector3.zero, Vector3.zero, 1f, 5f, Color.white);
            emitter.Simulate(0.5f);
            Particle[] after = emitter.particles;
            Assert.AreEqual(1, after.Length, "still alive");
            Assert.IsTrue(Math.Abs(after[0].velocity.y + 5f) < 1e-4f, "half a second of the force");
            Assert.IsTrue(Math.Abs(after[0].energy - 4.5f) < 1e-4f, "aged by the step");
            emitter.enabled = false;
            emitter.Simulate(0.5f);
            Assert.AreEqual(4.5f, emitter.particles[0].energy, "a disabled emitter does not step");
            VortaEngine.Object.DestroyImmediate(emitter.gameObject, false);
        }

        public static void AnimatorSettingsAndTheColourRampOfExactlyFive()
        {
            GameObject gameObject = new GameObject("Animator");
            ParticleAnimator animator = gameObject.AddComponent("ParticleAnimator") as ParticleAnimator;
            animator.doesAnimateColor = false;
            Assert.IsFalse(animator.doesAnimateColor, "colour switch");
            animator.worldRotationAxis = new Vector3(0, 1, 0);
            animator.localRotationAxis = new Vector3(1, 0, 0);
            animator.rndForce = new Vector3(2, 2, 2);
            animator.force = new Vector3(0, -9.81f, 0);
            Assert.AreEqual(new Vector3(0, 1, 0), animator.worldRotationAxis, "world axis");
            Assert.AreEqual(new Vector3(1, 0, 0), animator.localRotationAxis, "local axis");
            Assert.AreEqual(new Vector3(2, 2, 2), animator.rndForce, "random force");
            Assert.AreEqual(new Vector3(0, -9.81f, 0), animator.force, "force");
            animator.sizeGrow = -0.5f;
            Assert.AreEqual(-0.5f, animator.sizeGrow, "size growth as given");
            animator.damping = 3f;
            Assert.AreEqual(3f, animator.damping, "scripts' damping is not clamped");
            animator.autodestruct = true;
            Assert.IsTrue(animator.autodestruct, "armed");
            animator.autodestruct = false;
            Assert.IsFalse(animator.autodestruct, "disarmed");

            Color[] ramp = animator.colorAnimation;
            Assert.AreEqual(5, ramp.Length, "five colours");
            Assert.AreEqual(10f / 255f, ramp[0].a, "the first key's default alpha");
            ramp[2] = new Color(0.5f, 0f, 0f, 1f);
            animator.colorAnimation = ramp;
            Assert.AreEqual(128f / 255f, animator.colorAnimation[2].r, "0.5 is stored as 128");
            VortaException four = Assert.Throws<VortaException>(() => animator.colorAnimation = new Color[4], "four colours");
            Assert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", four.Message, "its message");
            NullReferenceException none = Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null, "null");
            Assert.AreEqual("(null)", none.Message, "null's message");
            Assert.AreEqual(128f / 255f, animator.colorAnimation[2].r, "refusals keep the colours");

            VortaEngine.Object.DestroyImmediate(animator, false);
            NullReferenceException dead = Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null,
                                                                                "a dead receiver with a null array");
            Assert.AreEqual("(null)", dead.Message, "the array is checked before the receiver");
            Assert.Throws<NullReferenceException>(() => animator.force = Vector3.zero, "a dead receiver");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
        }

        public static void RendererSettingsTilesAndTheirRefusals()
        {
            ParticleEmitter emitter = MakeEmitter("Drawn");
            GameObject gameObject = emitter.gameObject;
            ParticleRenderer renderer = gameObject.AddComponent("ParticleRenderer") as ParticleRenderer;
            Assert.IsNotNull(renderer, "a legacy particle renderer");
            Assert.IsTrue(renderer is Renderer, "a renderer");
            Assert.AreEqual(ParticleRenderMode.CameraFacing, renderer.particleRenderMode, "camera facing by default");
            renderer.particleRenderMode = ParticleRenderMode.StreakBehind;
            Assert.AreEqual(3, (int)renderer.particleRenderMode, "streaks behind are stored as 3");
            renderer.particleRenderMode = (ParticleRenderMode)1001;
            Assert.AreEqual(1001, (int)renderer.particleRenderMode, "any mode is stored unchanged");
            Assert.AreEqual(2f, renderer.lengthScale, "length scale 2 by default");
            renderer.lengthScale = -1f;
            renderer.velocityScale = -2f;
            renderer.cameraVelocityScale = 0.5f;
            Assert.AreEqual(-1f, renderer.lengthScale, "length scale unchecked");
            Assert.AreEqual(-2f, renderer.velocityScale, "velocity scale unchecked");
            Assert.AreEqual(0.5f, renderer.cameraVelocityScale, "camera velocity scale");
            Assert.AreEqual(0.25f, renderer.maxParticleSize, "a quarter of the view by default");
            renderer.maxParticleSizeAlias = -3f;
            Assert.AreEqual(-3f, renderer.maxParticleSize, "the alias sets the size, unchecked");
            Assert.AreEqual(-3f, renderer.maxParticleSizeAlias, "and reads it");

            Assert.AreEqual(0, renderer.uvTiles.Length, "a 1 x 1 grid has no tiles");
            renderer.uvAnimationXTile = 0;
            Assert.AreEqual(1, renderer.uvAnimationXTile, "0 tiles become 1");
            renderer.uVAnimationXTileAlias = 4;
            Assert.AreEqual(4, renderer.uvAnimationXTile, "the alias sets the count");
            renderer.uvAnimationYTile = 2;
            Rect[] grid = renderer.uvTiles;
            Assert.AreEqual(8, grid.Length, "4 x 2 tiles");
            Assert.AreEqual(new Rect(0f, 0.5f, 0.25f, 0.5f), grid[0], "the first tile is the upper left");
            Assert.AreEqual(new Rect(0f, 0f, 0.25f, 0.5f), grid[4], "the fifth the lower left");
            renderer.uvTiles = new Rect[] { new Rect(0.1f, 0.2f, 0.3f, 0.4f) };
            Assert.AreEqual(1, renderer.uvTiles.Length, "a script's tiles replace the grid");
            renderer.uvAnimationXTile = 4;
            Assert.AreEqual(1, renderer.uvTiles.Length, "the same count again does not rebuild");
            Assert.AreEqual(new Rect(0.1f, 0.2f, 0.3f, 0.4f), renderer.uvTiles[0], "a copy of the script's tile");
            renderer.uvAnimationXTile = 100000;
            renderer.uvAnimationYTile = 100000;
            Assert.AreEqual(0, renderer.uvTiles.Length, "a grid beyond 32 bits of bytes leaves no tiles");
            Assert.AreEqual(100000, renderer.uVAnimationXTileAlias, "the counts are kept");
            renderer.uvTiles = new Rect[0];
            Assert.AreEqual(0, renderer.uvTiles.Length, "an empty array leaves no tiles");
            renderer.uvAnimationCycles = -1f;
            Assert.AreEqual(0f, renderer.uvAnimationCycles, "cycles -1 become 0");
            renderer.uvAnimationCycles = 1e30f;
            Assert.AreEqual(1e30f, renderer.uvAnimationCycles, "huge cycles are kept");
            NullReferenceException none = Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null, "null tiles");
            Assert.AreEqual("(null)", none.Message, "null's message");

            VortaEngine.Object.DestroyImmediate(renderer, false);
            NullReferenceException dead = Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null,
                                                                                "a dead receiver with null tiles");
            Assert.AreEqual("(null)", dead.Message, "the array is checked before the receiver");
            NullReferenceException gone = Assert.Throws<NullReferenceException>(() => renderer.lengthScale = 1f,
                                                                                "a dead receiver");
            Assert.AreEqual("", gone.Message, "with an empty message");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
        }
    }
}
