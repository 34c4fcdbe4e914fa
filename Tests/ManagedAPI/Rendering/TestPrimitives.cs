using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPrimitives
    {
        public static void ACubeShowsTheBuiltinMeshWithTheSharedDefaultMaterial()
        {
            Mesh cubeMesh = new Mesh();
            Assert.IsTrue(ShadingProbe.BuildPrimitiveMesh(cubeMesh, "Cube.fbx"), "the built-in cube's geometry");
            NativeProbe.RegisterBuiltinResource(10202, cubeMesh);

            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            Assert.AreEqual("Cube", cube.name, "named after the primitive");
            Assert.IsTrue(cube.activeSelf, "active");
            Component[] components = cube.GetComponentsOfType(typeof(Component));
            Assert.AreEqual(4, components.Length, "transform, filter, box collider, renderer");
            Assert.IsTrue(components[0] is Transform, "the transform first");
            MeshFilter filter = components[1] as MeshFilter;
            Assert.IsNotNull(filter, "then the mesh filter");
            Assert.IsNotNull(components[2], "then the physics module's box collider");
            Assert.IsTrue(components[3] is Renderer, "then the renderer");
            Assert.IsTrue(filter.sharedMesh == cubeMesh, "the built-in mesh");
            Assert.AreEqual(24, filter.sharedMesh.vertexCount, "with the cube's vertices");

            GameObject other = GameObject.CreatePrimitive(PrimitiveType.Cube);
            Material material = ShadingProbe.RendererMaterial(cube);
            Assert.IsNotNull(material, "the renderer draws a material");
            Assert.IsTrue(material == ShadingProbe.RendererMaterial(other), "two cubes share it");

            VortaEngine.Object.DestroyImmediate(cube, false);
            VortaEngine.Object.DestroyImmediate(other, false);
            VortaEngine.Object.DestroyImmediate(cubeMesh, false);
        }

        public static void ATypeOutsideTheSixGivesNull()
        {
            int before = VortaEngine.Object.FindObjectsOfType(typeof(GameObject)).Length;
            Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)6), "no seventh primitive");
            Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)(-1)), "nor a negative one");
            Assert.AreEqual(before, VortaEngine.Object.FindObjectsOfType(typeof(GameObject)).Length, "nothing created");
        }
    }
}
