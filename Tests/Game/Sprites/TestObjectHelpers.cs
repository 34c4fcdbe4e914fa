using System;
using VortaEngine;
using VortaEngineTests;

// The tile-map code's object operations on real engine objects.
public static class TestObjectHelpers
{
    public static void DestroyNowSkipsNullAndDestroyedObjects()
    {
        GameObject made = qirnObjectHelpers.NewGameObject("Made");
        Assert.AreEqual("Made", made.name, "a new object has its name");
        Mesh mesh = qirnObjectHelpers.NewMesh();
        Assert.AreEqual(0, mesh.vertexCount, "a new mesh is empty");
        var cases = new[] {
            new { what = "null", target = (VortaEngine.Object)null },
            new { what = "the object", target = (VortaEngine.Object)made },
            new { what = "the destroyed object", target = (VortaEngine.Object)made },
            new { what = "the mesh", target = (VortaEngine.Object)mesh },
        };
        foreach (var c in cases)
        {
            var errors = SpriteTestKit.Errors(() => qirnObjectHelpers.DestroyNow(c.target));
            Assert.AreEqual(0, errors.Count, c.what + ": no error");
        }
        Assert.IsTrue(made == null && mesh == null, "both are gone");
    }

    public static void ActivationChangesOnlyWhenTheStateDiffersAndParentsAreSet()
    {
        GameObject parent = qirnObjectHelpers.NewGameObject("Parent");
        GameObject child = qirnObjectHelpers.NewGameObject("Child");
        try
        {
            qirnObjectHelpers.SetParent(child.transform, parent.transform);
            Assert.AreEqual(parent.transform, child.transform.parent, "parented");
            foreach (bool wanted in new[] { true, false, false, true })
            {
                qirnObjectHelpers.SetActiveIfChanged(child, wanted);
                Assert.AreEqual(wanted, child.activeSelf, "wanted " + wanted);
            }
            parent.SetActive(false);
            qirnObjectHelpers.SetActiveIfChanged(child, true);
            Assert.IsTrue(child.activeSelf && !child.activeInHierarchy, "its own state is what counts");
            qirnObjectHelpers.SetParent(child.transform, null);
            Assert.IsNull(child.transform.parent, "unparented");

            qirnObjectHelpers.OpenGroup("Build");
            Assert.IsTrue(qirnObjectHelpers.GroupOpen && qirnObjectHelpers.groupLabel == "Build", "a group opens");
            qirnObjectHelpers.CloseGroup();
            Assert.IsTrue(qirnObjectHelpers.GroupOpen && qirnObjectHelpers.groupLabel == "",
                          "closing clears the label and leaves the switch");
            qirnObjectHelpers.GroupOpen = false;
            Assert.IsTrue(child.transform == qirnObjectHelpers.GetComponentOf<Transform>(child), "a component by type");
        }
        finally
        {
            qirnObjectHelpers.groupLabel = "";
            SpriteTestKit.Destroy(child, parent);
        }
    }
}
