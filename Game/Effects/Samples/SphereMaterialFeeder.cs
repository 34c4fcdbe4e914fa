using VortaEngine;
using Design = GameDesignData.EffectSamples;

namespace Ovx
{
    // Feeds a sphere-shaped shader effect: every frame its object's renderer draws with the feed
    // material, which gets the colour and the sphere the object stands for (its position, and a
    // radius of half its mean scale). Such shaders read the scene's depth, so the main camera is
    // made to render it.
    public class SphereMaterialFeeder : MonoBehaviour
    {
        public Renderer TargetRenderer;
        public Material FeedMaterial;
        /// World units; 10 until the first update.
        public float Radius = 10.0f;
        public Color FeedColor = Color.white;

        void Start()
        {
            TargetRenderer = renderer as Renderer;
            if (TargetRenderer == null)
                Debug.LogErrorWithContext(string.Format(Design.sphereRendererMissingMessage, gameObject.name), this);
        }

        void OnEnable()
        {
            Camera main = Camera.main;
            if (main != null && main.depthTextureMode == DepthTextureMode.None)
                main.depthTextureMode = DepthTextureMode.Depth;
        }

        void Update()
        {
            if (TargetRenderer == null || FeedMaterial == null)
                return;
            TargetRenderer.material = FeedMaterial;
            FeedMaterial.SetColorByName(Design.sphereColorProperty, FeedColor);
            Vector3 scale = transform.localScale;
            Radius = (scale.x + scale.y + scale.z) / 6;
            Vector3 position = transform.position;
            FeedMaterial.SetVectorByName(Design.sphereProperty, new Vector4(position.x, position.y, position.z, Radius));
        }
    }
}
