using VortaEngine;

namespace Ovx
{
    // Plays its clip once on the audio source of the listener's object. Every sound event shares
    // one listener: the scene's first, or one added to the main (else the first) camera.
    public class SoundEvent : EffectEvent
    {
        /// Found or added on the first sound; looked up again once it is destroyed (by a level
        /// load, say), since a static outlives the scene it was found in.
        public static AudioListener SharedListener;

        public SoundEvent(EffectEventComponent owner) : base(owner, EffectEventKind.Sound)
        {
        }

        public override void Fire()
        {
            Fired = true;
            PlaySound(Owner.SoundClip, Owner.SoundVolume, Owner.SoundPitch);
        }

        /// The source that plays the clip, or null without a clip or anything to hear it.
        public static AudioSource PlaySound(AudioClip clip, float volume, float pitch)
        {
            if (clip == null)
                return null;
            if (SharedListener == null)
                SharedListener = FindOrAddListener();
            if (SharedListener == null)
                return null;
            AudioSource source = SharedListener.audio;
            if (source == null)
                source = SharedListener.gameObject.AddComponentOfType(typeof(AudioSource)) as AudioSource;
            source.pitch = pitch;
            source.PlayOneShot(clip, volume);
            return source;
        }

        static AudioListener FindOrAddListener()
        {
            AudioListener listener = Object.FindFirstObjectOfType(typeof(AudioListener)) as AudioListener;
            if (listener != null)
                return listener;
            Camera camera = Camera.main;
            if (camera == null)
                camera = Object.FindFirstObjectOfType(typeof(Camera)) as Camera;
            if (camera == null)
                return null;
            return camera.gameObject.AddComponentOfType(typeof(AudioListener)) as AudioListener;
        }
    }
}
