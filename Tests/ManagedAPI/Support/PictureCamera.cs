using System;
using VortaEngine;

namespace VortaEngineTests
{
    // An orthographic camera at z -10 that sees 8 x 4 units (x -4..4, y -2..2) as 16 x 8 pixels
    // on a blue background, rendering into its own texture; Render gives the picture read back.
    internal sealed class PictureCamera
    {
        public static readonly Color32 background = new Color32(0, 0, 255, 255);

        private readonly RenderTexture m_Target = new RenderTexture(16, 8, 24);
        private readonly Texture2D m_Picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
        private readonly GameObject m_CameraObject;
        private readonly Camera m_Camera;

        public PictureCamera(string name)
        {
            m_CameraObject = new GameObject(name);
            m_CameraObject.transform.position = new Vector3(0, 0, -10);
            m_Camera = m_CameraObject.AddComponent("Camera") as Camera;
            m_Camera.orthographic = true;
            m_Camera.orthographicSize = 2;
            m_Camera.clearFlags = CameraClearFlags.SolidColor;
            m_Camera.backgroundColor = new Color(0, 0, 1, 1);
            m_Camera.targetTexture = m_Target;
        }

        public Texture2D picture { get { return m_Picture; } }

        public Color32[] Render()
        {
            m_Camera.Render();
            RenderTexture.active = m_Target;
            m_Picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            RenderTexture.active = null;
            return m_Picture.GetPixels32();
        }

        public Color32 RenderPixel(int x, int y)
        {
            return Render()[y * 16 + x];
        }

        public void Destroy()
        {
            VortaEngine.Object.DestroyImmediate(m_CameraObject, false);
            VortaEngine.Object.DestroyImmediate(m_Picture, false);
            VortaEngine.Object.DestroyImmediate(m_Target, false);
        }
    }
}
