using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // The avatar classes in the engine host: the human model's tables, the description records'
    // defaults, the builder on a T-posed humanoid (and its refusals), and an avatar's bone
    // queries with their neutral answers.
    public static class TestAvatar
    {
        // The humanoid rig: name, parent, local position, human bone (null for none). Arms out
        // along x, the left thumb's three phalanges and the right one's first; no right toes.
        private static readonly object[][] kRig =
        {
            new object[] { "Rig", null, new Vector3(0, 0, 0), null },
            new object[] { "Root", "Rig", new Vector3(0, 0, 0), null },
            new object[] { "Hips", "Root", new Vector3(0, 1, 0), "Hips" },
            new object[] { "LeftUpLeg", "Hips", new Vector3(-0.1f, 0, 0), "LeftUpperLeg" },
            new object[] { "LeftLeg", "LeftUpLeg", new Vector3(0, -0.45f, 0), "LeftLowerLeg" },
            new object[] { "LeftFoot", "LeftLeg", new Vector3(0, -0.45f, 0), "LeftFoot" },
            new object[] { "LeftToe", "LeftFoot", new Vector3(0, -0.05f, 0.15f), "LeftToes" },
            new object[] { "RightUpLeg", "Hips", new Vector3(0.1f, 0, 0), "RightUpperLeg" },
            new object[] { "RightLeg", "RightUpLeg", new Vector3(0, -0.45f, 0), "RightLowerLeg" },
            new object[] { "RightFoot", "RightLeg", new Vector3(0, -0.45f, 0), "RightFoot" },
            new object[] { "Spine", "Hips", new Vector3(0, 0.1f, 0), "Spine" },
            new object[] { "Chest", "Spine", new Vector3(0, 0.2f, 0), "Chest" },
            new object[] { "Neck", "Chest", new Vector3(0, 0.2f, 0), "Neck" },
            new object[] { "Head", "Neck", new Vector3(0, 0.1f, 0), "Head" },
            new object[] { "Jaw", "Head", new Vector3(0, 0, 0.05f), "Jaw" },
            new object[] { "LeftShoulder", "Chest", new Vector3(-0.05f, 0.15f, 0), "LeftShoulder" },
            new object[] { "LeftArm", "LeftShoulder", new Vector3(-0.1f, 0, 0), "LeftUpperArm" },
            new object[] { "LeftForeArm", "LeftArm", new Vector3(-0.25f, 0, 0), "LeftLowerArm" },
            new object[] { "LeftHand", "LeftForeArm", new Vector3(-0.25f, 0, 0), "LeftHand" },
            new object[] { "LeftThumb1", "LeftHand", new Vector3(-0.03f, 0, 0.03f), "Left Thumb Proximal" },
            new object[] { "LeftThumb2", "LeftThumb1", new Vector3(-0.03f, 0, 0), "Left Thumb Intermediate" },
            new object[] { "LeftThumb3", "LeftThumb2", new Vector3(-0.02f, 0, 0), "Left Thumb Distal" },
            new object[] { "RightShoulder", "Chest", new Vector3(0.05f, 0.15f, 0), "RightShoulder" },
            new object[] { "RightArm", "RightShoulder", new Vector3(0.1f, 0, 0), "RightUpperArm" },
            new object[] { "RightForeArm", "RightArm", new Vector3(0.25f, 0, 0), "RightLowerArm" },
            new object[] { "RightHand", "RightForeArm", new Vector3(0.25f, 0, 0), "RightHand" },
            new object[] { "RightThumb1", "RightHand", new Vector3(0.03f, 0, 0.03f), "Right Thumb Proximal" },
        };

        private const int kLeftUpperArm = 13;
        private const int kRightToes = 20;

        private static GameObject MakeRig()
        {
            Dictionary<string, Transform> made = new Dictionary<string, Transform>();
            foreach (object[] joint in kRig)
            {
                GameObject go = new GameObject((string)joint[0]);
                if (joint[1] != null)
                    go.transform.parent = made[(string)joint[1]];
                go.transform.localPosition = (Vector3)joint[2];
                made[(string)joint[0]] = go.transform;
            }
            return made["Rig"].gameObject;
        }

        // Every joint as a skeleton bone at its rest pose, every human joint mapped with the
        // model's default limits.
        private static HumanDescription Description()
        {
            List<HumanBone> human = new List<HumanBone>();
            List<SkeletonBone> skeleton = new List<SkeletonBone>();
            foreach (object[] joint in kRig)
            {
                if (joint[3] != null)
                {
                    HumanBone bone = new HumanBone();
                    bone.boneName = (string)joint[0];
                    bone.humanName = (string)joint[3];
                    bone.limit.useDefaultValues = true;
                    human.Add(bone);
                }
                SkeletonBone rest = new SkeletonBone();
                rest.name = (string)joint[0];
                rest.position = (Vector3)joint[2];
                rest.rotation = Quaternion.identity;
                rest.scale = Vector3.one;
                skeleton.Add(rest);
            }
            HumanDescription description = new HumanDescription();
            description.human = human.ToArray();
            description.skeleton = skeleton.ToArray();
            return description;
        }

        private static void ExpectIdentity(Quaternion q, string what)
        {
            Assert.AreEqual(Quaternion.identity, q, what);
        }

        // The angle of a rotation, in degrees.
        private static float AngleOf(Quaternion q)
        {
            return 2.0f * Mathf.Acos(Mathf.Min(1.0f, Mathf.Abs(q.w))) * Mathf.Rad2Deg;
        }

        public static void TheHumanModelHasItsCountsNamesAndMappings()
        {
            Assert.AreEqual(92, HumanTrait.MuscleCount, "muscles");
            Assert.AreEqual(54, HumanTrait.BoneCount, "bones");
            Assert.AreEqual(15, HumanTrait.RequiredBoneCount, "required bones");
            string[] muscles = HumanTrait.MuscleName;
            string[] bones = HumanTrait.BoneName;
            Assert.AreEqual(92, muscles.Length, "muscle names");
            Assert.AreEqual(54, bones.Length, "bone names");
            Assert.AreEqual("Spine Front-Back", muscles[0], "first muscle");
            Assert.AreEqual("Left Thumb 1 Stretched", muscles[52], "first left-hand muscle");
            Assert.AreEqual("Right Little 3 Stretched", muscles[91], "last muscle");
            Assert.AreEqual("Hips", bones[0], "first bone");
            Assert.AreEqual("Left Thumb Proximal", bones[24], "first left finger bone");
            Assert.AreEqual("Right Thumb Proximal", bones[39], "first right finger bone");
            Assert.AreEqual("Right Little Distal", bones[53], "last bone");
            // Each read builds a new array, so a script's edit stays its own.
            bones[0] = "Changed";
            Assert.AreEqual("Hips", HumanTrait.BoneName[0], "a fresh array");
            Assert.IsFalse(ReferenceEquals(HumanTrait.MuscleName, HumanTrait.MuscleName), "two reads, two arrays");

            // bone, degree of freedom, muscle (-1 for none)
            int[][] mappings =
            {
                new[] { 0, 0, -1 }, new[] { 1, 0, 20 }, new[] { 1, 2, 18 }, new[] { 3, 1, -1 }, new[] { 13, 2, 36 },
                new[] { 18, 1, 51 }, new[] { 24, 2, 52 }, new[] { 24, 1, 53 }, new[] { 24, 0, -1 }, new[] { 25, 2, 54 },
                new[] { 26, 2, 55 }, new[] { 53, 2, 91 }, new[] { 39, 1, 73 }, new[] { 54, 0, -1 }, new[] { -1, 0, -1 },
                new[] { 7, 3, -1 },
            };
            foreach (int[] row in mappings)
            {
                string what = "bone " + row[0] + " dof " + row[1];
                Assert.AreEqual(row[2], HumanTrait.MuscleFromBone(row[0], row[1]), what);
                if (row[2] >= 0)
                    Assert.AreEqual(row[0], HumanTrait.BoneFromMuscle(row[2]), "back from muscle " + row[2]);
            }
            Assert.AreEqual(-1, HumanTrait.BoneFromMuscle(92), "muscle 92");
            Assert.AreEqual(-1, HumanTrait.BoneFromMuscle(-1), "muscle -1");
            Assert.IsFalse(HumanTrait.RequiredBone(19), "left toes");
            Assert.IsTrue(HumanTrait.RequiredBone(10), "head");
            Assert.IsFalse(HumanTrait.RequiredBone(24), "a finger");

            // muscle, default min, default max (degrees)
            float[][] limits =
            {
                new[] { 36f, -60f, 100f }, new[] { 37f, -100f, 100f }, new[] { 21f, -80f, 80f }, new[] { 52f, -20f, 20f },
                new[] { 53f, -25f, 25f }, new[] { 54f, -40f, 35f }, new[] { 56f, -50f, 50f }, new[] { 57f, -20f, 20f }, new[] { 62f, -45f, 45f },
                new[] { 92f, 0f, 0f }, new[] { -1f, 0f, 0f },
            };
            foreach (float[] row in limits)
            {
                Assert.AreEqual(row[1], HumanTrait.GetMuscleDefaultMin((int)row[0]), "min of muscle " + row[0]);
                Assert.AreEqual(row[2], HumanTrait.GetMuscleDefaultMax((int)row[0]), "max of muscle " + row[0]);
            }
            Assert.IsNotNull(new HumanTrait(), "an empty constructor");
            Assert.IsNotNull(new AvatarBuilder(), "an empty constructor");
        }

        public static void DescriptionRecordsStartEmptyAndKeepTheirValues()
        {
            HumanLimit limit = new HumanLimit();
            Assert.IsFalse(limit.useDefaultValues, "a default limit gives its own (zero) range");
            Assert.AreEqual(Vector3.zero, limit.min, "min");
            Assert.AreEqual(Vector3.zero, limit.max, "max");
            Assert.AreEqual(Vector3.zero, limit.center, "center");
            Assert.AreEqual(0.0f, limit.axisLength, "axis length");
            FieldInfo stored = typeof(HumanLimit).GetField("m_UseDefaultValues", BindingFlags.NonPublic | BindingFlags.Instance);
            limit.useDefaultValues = true;
            Assert.IsTrue(limit.useDefaultValues, "set");
            Assert.AreEqual(1, stored.GetValue(limit), "true is stored as 1");
            limit.useDefaultValues = false;
            Assert.AreEqual(0, stored.GetValue(limit), "false is stored as 0");

            HumanBone bone = new HumanBone();
            Assert.IsNull(bone.boneName, "bone name");
            Assert.IsNull(bone.humanName, "human name");
            SkeletonBone rest = new SkeletonBone();
            Assert.IsNull(rest.name, "skeleton name");
            Assert.AreEqual(0, rest.transformModified, "modified");
            HumanDescription description = new HumanDescription();
            Assert.IsNull(description.human, "human");
            Assert.IsNull(description.skeleton, "skeleton");
            float[] parameters = { description.armTwist, description.foreArmTwist, description.upperLegTwist,
                                   description.legTwist, description.armStretch, description.legStretch,
                                   description.feetSpacing };
            foreach (float value in parameters)
                Assert.AreEqual(0.0f, value, "a parameter");
        }

        public static void AHumanoidRigBuildsAHumanAvatarWhoseBonesAnswer()
        {
            GameObject rig = MakeRig();
            HumanDescription description = Description();
            description.feetSpacing = 0.02f;
            Avatar avatar = null;
            List<string> logged = LogCapture.During(() => avatar = AvatarBuilder.BuildHumanAvatar(rig, description));
            Assert.AreEqual(0, logged.Count, "no message: " + string.Join(" | ", logged.ToArray()));
            Assert.IsNotNull(avatar, "an avatar");
            Assert.IsTrue(avatar.isValid, "valid");
            Assert.IsTrue(avatar.isHuman, "human");
            Assert.IsTrue(avatar != AvatarBuilder.BuildHumanAvatar(rig, description), "each build a new avatar");

            // The upper arm runs 0.25 to the forearm; the right toes are not mapped.
            Assert.IsTrue(Mathf.Abs(avatar.GetAxisLength(kLeftUpperArm) - 0.25f) < 1e-4f, "arm length " + avatar.GetAxisLength(kLeftUpperArm));
            Assert.AreEqual(0.0f, avatar.GetAxisLength(kRightToes), "unmapped length");
            ExpectIdentity(avatar.GetPreRotation(kRightToes), "unmapped pre-rotation");
            ExpectIdentity(avatar.GetPostRotation(kRightToes), "unmapped post-rotation");
            ExpectIdentity(avatar.GetZYRoll(kRightToes, new Vector3(1, 1, 1)), "unmapped roll");
            ExpectIdentity(avatar.GetZYPostQ(kRightToes, Quaternion.identity, Quaternion.AngleAxis(30, new Vector3(0, 1, 0))), "unmapped post q");
            Assert.AreEqual(new Vector3(1, 1, 1), avatar.GetLimitSign(kRightToes), "unmapped signs");
            Assert.AreEqual(new Vector3(1, 1, 1), avatar.GetLimitSign(54), "no such bone");
            Quaternion pre = avatar.GetPreRotation(kLeftUpperArm);
            Assert.IsTrue(Mathf.Abs(pre.x * pre.x + pre.y * pre.y + pre.z * pre.z + pre.w * pre.w - 1) < 1e-4f, "a unit pre-rotation");
            Assert.IsTrue(HumanTrait.HasCollider(avatar, kLeftUpperArm), "a mapped arm has a collider");
            Assert.IsFalse(HumanTrait.HasCollider(avatar, kRightToes), "no collider on an unmapped bone");
            Assert.IsFalse(HumanTrait.HasCollider(avatar, 24), "no collider on a finger");

            // Full muscle on the arm's third degree swings it by the model's 100 degrees, then by
            // the limit a script sets; a muscle outside the model changes nothing.
            Assert.IsTrue(Mathf.Abs(AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, 0, 1))) - 100) < 0.05f,
                          "default swing " + AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, 0, 1))));
            avatar.SetMuscleMinMax(36, -10, 20);
            avatar.SetMuscleMinMax(92, -10, 20);
            Assert.IsTrue(Mathf.Abs(AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, 0, 1))) - 20) < 0.05f, "set swing");
            Assert.IsTrue(Mathf.Abs(AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, 0, -1))) - 10) < 0.05f, "set swing back");
            Quaternion post = avatar.GetZYPostQ(kLeftUpperArm, Quaternion.identity, Quaternion.AngleAxis(30, new Vector3(0, 0, 1)));
            Assert.IsTrue(Mathf.Abs(post.x * post.x + post.y * post.y + post.z * post.z + post.w * post.w - 1) < 1e-4f, "a unit swing");
            avatar.SetParameter(6, 0.1f);
            avatar.SetParameter(7, 5.0f);
            Assert.IsTrue(avatar.isHuman, "still human after the edits");
            VortaEngine.Object.DestroyImmediateNoFlag(rig);
        }

        public static void AGivenLimitReplacesTheModelsAndADefaultOneIsZero()
        {
            GameObject rig = MakeRig();
            HumanDescription description = Description();
            for (int i = 0; i < description.human.Length; i++)
            {
                if (description.human[i].humanName == "LeftUpperArm")
                {
                    description.human[i].limit.useDefaultValues = false;
                    description.human[i].limit.min = new Vector3(-10, -20, -30);
                    description.human[i].limit.max = new Vector3(10, 20, 45);
                }
                if (description.human[i].humanName == "RightUpperArm")
                    description.human[i].limit = new HumanLimit();
            }
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(rig, description);
            Assert.IsTrue(avatar.isHuman, "built");
            Assert.IsTrue(Mathf.Abs(AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, 0, 1))) - 45) < 0.05f, "given max");
            Assert.IsTrue(Mathf.Abs(AngleOf(avatar.GetZYRoll(kLeftUpperArm, new Vector3(0, -1, 0))) - 20) < 0.05f, "given min");
            Assert.IsTrue(AngleOf(avatar.GetZYRoll(14, new Vector3(1, 1, 1))) < 0.01f, "a default-initialised limit is 0 to 0");
            VortaEngine.Object.DestroyImmediateNoFlag(rig);
        }

        public static void AFailedBuildReturnsAnInvalidAvatarAndLogsTheReason()
        {
            GameObject rig = MakeRig();
            HumanDescription withoutHips = Description();
            withoutHips.human = Array.FindAll(withoutHips.human, bone => bone.humanName != "Hips");
            HumanDescription missingTransform = Description();
            missingTransform.human[1].boneName = "Nowhere";
            HumanDescription nullArrays = new HumanDescription();
            object[][] cases =
            {
                new object[] { withoutHips, "AvatarBuilder 'Rig': Required human bone 'Hips' not found" },
                new object[] { nullArrays, "AvatarBuilder 'Rig': Required human bone 'Hips' not found" },
                new object[] { missingTransform, "AvatarBuilder 'Rig': Transform 'Nowhere' for human bone 'LeftUpperLeg' not found" },
            };
            foreach (object[] row in cases)
            {
                Avatar avatar = null;
                List<string> logged = LogCapture.During(() => avatar = AvatarBuilder.BuildHumanAvatar(rig, (HumanDescription)row[0]));
                string expected = (string)row[1];
                Assert.AreEqual(1, logged.Count, expected + ": one message, got " + string.Join(" | ", logged.ToArray()));
                Assert.AreEqual("Error:" + expected, logged[0], "the builder's reason");
                Assert.IsNotNull(avatar, expected + ": still an avatar");
                Assert.IsFalse(avatar.isValid, expected + ": not valid");
                Assert.IsFalse(avatar.isHuman, expected + ": not human");
                Assert.AreEqual(0.0f, avatar.GetAxisLength(kLeftUpperArm), "fallback length");
                ExpectIdentity(avatar.GetZYRoll(kLeftUpperArm, Vector3.one), "fallback roll");
                Assert.IsFalse(HumanTrait.HasCollider(avatar, kLeftUpperArm), "fallback collider");
                avatar.SetMuscleMinMax(36, -1, 1);
                avatar.SetParameter(0, 1);
            }
            VortaEngine.Object.DestroyImmediateNoFlag(rig);
        }

        public static void GenericAvatarsAndTheRefusedReceivers()
        {
            GameObject rig = MakeRig();
            Avatar generic = AvatarBuilder.BuildGenericAvatar(rig, "Hips");
            Assert.IsTrue(generic.isValid, "a generic avatar");
            Assert.IsFalse(generic.isHuman, "not human");
            Assert.AreEqual(new Vector3(1, 1, 1), generic.GetLimitSign(kLeftUpperArm), "no human: neutral signs");
            Assert.IsTrue(AvatarBuilder.BuildGenericAvatar(rig, "").isValid, "without root motion");
            Avatar lost = null;
            List<string> logged = LogCapture.During(() => lost = AvatarBuilder.BuildGenericAvatar(rig, "Tail"));
            Assert.AreEqual(1, logged.Count, "one message");
            Assert.AreEqual("Error:AvatarBuilder 'Rig': Cannot find root motion transform 'Tail'", logged[0], "the reason");
            Assert.IsFalse(lost.isValid, "not valid");

            Assert.Throws<NullReferenceException>(() => AvatarBuilder.BuildHumanAvatar(null, Description()), "no game object");
            Assert.Throws<NullReferenceException>(() => AvatarBuilder.BuildGenericAvatar(null, "Hips"), "no game object");
            Assert.Throws<NullReferenceException>(() => HumanTrait.HasCollider(null, 0), "no avatar");
            VortaEngine.Object.DestroyImmediateNoFlag(generic);
            Assert.Throws<NullReferenceException>(() => { bool valid = generic.isValid; }, "a destroyed avatar");
            Assert.Throws<NullReferenceException>(() => generic.GetZYRoll(0, Vector3.one), "a destroyed avatar's roll");
            Assert.Throws<NullReferenceException>(() => HumanTrait.HasCollider(generic, 0), "a destroyed avatar's collider");
            Avatar empty = new Avatar();
            Assert.Throws<NullReferenceException>(() => empty.SetParameter(0, 1), "an avatar with no native object");
            VortaEngine.Object.DestroyImmediateNoFlag(rig);
        }
    }
}
