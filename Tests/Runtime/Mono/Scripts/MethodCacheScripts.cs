using System.Collections;
using VortaEngine;

namespace MonoTests
{
    public class UpdateAndCoroutineStart : MonoBehaviour
    {
        public void Update() { }
        public IEnumerator Start() { yield break; }
    }

    public class PlainStart : MonoBehaviour
    {
        private void Start() { }
        private void OnDestroy() { }
    }

    public class CoroutineUpdate : MonoBehaviour
    {
        public IEnumerator Update() { yield break; }
    }

    public class UpdateWithParameter : MonoBehaviour
    {
        public void Update(int frame) { }
    }

    public class AudioFilter : MonoBehaviour
    {
        public void OnAudioFilterRead(float[] data, int channels) { }
    }

    public class AudioFilterWrongTypes : MonoBehaviour
    {
        public void OnAudioFilterRead(int[] data, int channels) { }
    }

    public class RenderImageOneParameter : MonoBehaviour
    {
        public void OnRenderImage(object source) { }
    }

    public class RenderImageFilter : MonoBehaviour
    {
        public void OnRenderImage(RenderTexture source, RenderTexture destination) { }
    }

    public class RenderImageWrongTypes : MonoBehaviour
    {
        public void OnRenderImage(Texture2D source, RenderTexture destination) { }
    }

    public class BaseUpdate : MonoBehaviour
    {
        public void Update() { }
        public void LateUpdate() { }
    }

    public class DerivedUpdate : BaseUpdate
    {
        public new void Update() { }
    }

    public abstract class AbstractBehaviour : MonoBehaviour
    {
        public void Update() { }
    }

    public class GenericBehaviour<T> : MonoBehaviour
    {
        public void Update() { }
    }

    public class ClosedGeneric : GenericBehaviour<int> { }

    public class ScriptableThing : ScriptableObject
    {
        public void OnEnable() { }
    }

    public class NotAScript
    {
        public void Update() { }
    }
}

namespace MonoTests
{
    public class MessageHandlers : VortaEngine.MonoBehaviour
    {
        public void OnLevelWasLoaded(int level) { }
        public void OnApplicationPause(bool paused) { }
        public void OnApplicationQuit() { }
        public void OnBecameVisible(int wrong) { }
        public void OnApplicationFocus(float wrong) { }
        public void OnJointBreak(object anything) { }
        public void OnTransformChanged() { }
    }

    public class TwoParameterMessage : VortaEngine.MonoBehaviour
    {
        public void OnLevelWasLoaded(int level, int extra) { }
    }
}
