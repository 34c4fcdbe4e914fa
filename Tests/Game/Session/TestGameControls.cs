using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The on-screen controls: the bet-down cycle, the aim band, the joystick's circle and release,
// and the pad's keys in the order they are released and pressed.
public static class TestGameControls
{
    public static void TheBetDownButtonStepsByHundredsTensAndOnesAndWrapsToAThousand()
    {
        SessionTestKit.Begin("BetDown");
        try
        {
            BehaviourProbe.ResetFrames();
            FishGameManager game = SessionTestKit.SeatedGame();
            var button = (BetDownButton)new GameObject("BetDown").AddComponentOfType(typeof(BetDownButton));
            var cases = new[] { new { from = 1000, to = 900 }, new { from = 100, to = 90 }, new { from = 10, to = 9 },
                                new { from = 1, to = 1000 }, new { from = 101, to = 1 }, new { from = 11, to = 1 } };
            foreach (var c in cases)
            {
                game.GetDataStore().Bet[0].SetNow(c.from);
                button.SendMessage("OnClick", null, (SendMessageOptions)0);
                Assert.AreEqual(c.to, button.bet, "from " + c.from);
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void APointerOnTheGunsBandDoesNotAim()
    {
        SessionTestKit.Begin("AimBand");
        try
        {
            BehaviourProbe.ResetFrames();
            Player player = SessionTestKit.SeatedGame().Players[0];
            player.gun = (Gun)new GameObject("Gun").AddComponentOfType(typeof(Gun));
            player.gun.turret = new GameObject("Turret").transform;
            player.gun.turret.position = new Vector3(0, -360, 0);
            FireButton.AimAtScreenPoint(new Vector3(-100, -340.5F, 0));
            Assert.IsTrue((player.gun.turret.worldAxisY - new Vector3(0, 1, 0)).magnitude < 1e-5F, "-340.5 does not aim");
            FireButton.AimAtScreenPoint(new Vector3(-100, -340F, 0));
            Assert.IsTrue(player.gun.turret.worldAxisY.x < -0.5F, "-340 aims: " + player.gun.turret.worldAxisY);
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void KnobDirectionsGiveTheirKeys()
    {
        var cases = new[] { new { d = new Vector3(0, 5, 0), key = 0 }, new { d = new Vector3(5, 0, 0), key = 3 },
                            new { d = new Vector3(0, -5, 0), key = 1 }, new { d = new Vector3(-5, 0, 0), key = 2 },
                            new { d = new Vector3(5, 5, 0), key = 0 }, new { d = new Vector3(5, -5.01F, 0), key = 1 },
                            new { d = new Vector3(-5, 5.01F, 0), key = 0 }, new { d = new Vector3(-5, 4.99F, 0), key = 2 } };
        foreach (var c in cases)
            Assert.AreEqual(c.key, DirectionPad.KeyFor(c.d), "direction " + c.d);
    }

    public static void ThePadReleasesTheHeldKeyBeforePressingTheNextAndAtHalfTheRadius()
    {
        SessionTestKit.Begin("ThePadReleasesTheHeldKeyBeforePressingTheNextAndAtHalfTheRadius");
        try
        {
            BehaviourProbe.ResetFrames();
            var stick = (VirtualJoystick)new GameObject("Stick").AddComponentOfType(typeof(VirtualJoystick));
            var pad = (DirectionPad)new GameObject("Pad").AddComponentOfType(typeof(DirectionPad));
            pad.joystick = stick;
            var keys = new List<string>();
            FishGameManager.SeatKeyHandler record = (seat, key, down) => keys.Add(seat + ":" + key + (down ? "v" : "^"));
            FishGameManager.SeatKey += record;
            try
            {
                BehaviourProbe.RunFrames(1);
                pad.active = true;
                stick.direction = new Vector3(8, 0, 0);
                stick.amount = 0.8F;
                BehaviourProbe.RunFrames(1);
                stick.direction = new Vector3(0, 8, 0);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("0:3v 0:3^ 0:0v", string.Join(" ", keys.ToArray()), "right, then up: 3 released before 0 pressed");
                keys.Clear();
                stick.amount = 0.5F;
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("0:0^", string.Join(" ", keys.ToArray()), "half the radius releases");
                keys.Clear();
                stick.amount = float.NaN;
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(0, keys.Count, "nothing held, nothing to release");
            }
            finally
            {
                FishGameManager.SeatKey -= record;
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheKnobStaysInItsCircleAndReturnsHomeOnRelease()
    {
        SessionTestKit.Begin("TheKnobStaysInItsCircleAndReturnsHomeOnRelease");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject cameraHolder = new GameObject("UICamera");
            var camera = (Camera)cameraHolder.AddComponentOfType(typeof(Camera));
            camera.orthographic = true;
            camera.orthographicSize = 100;
            cameraHolder.transform.position = new Vector3(0, 0, -50);
            GameObject itemHolder = new GameObject("StickItem");
            itemHolder.AddComponentOfType(typeof(BoxCollider));
            var item = (qirnUIItem)itemHolder.AddComponentOfType(typeof(qirnUIItem));
            GameObject holder = new GameObject("Stick");
            holder.SetActive(false);
            var stick = (VirtualJoystick)holder.AddComponentOfType(typeof(VirtualJoystick));
            stick.button = item;
            stick.uiCamera = camera;
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Vector3 home = stick.home;
            item.RecordTouch(new qirnUITouch(TouchPhase.Began, 0, camera.WorldToScreenPoint(home), Vector2.zero, 0));
            stick.OnDown();
            Assert.IsTrue(stick.dragging, "dragging");
            foreach (Vector3 world in new[] { new Vector3(5, 0, 0), new Vector3(80, 60, 0), new Vector3(-3, -4, 0) })
            {
                item.RecordTouch(new qirnUITouch(TouchPhase.Moved, 0, camera.WorldToScreenPoint(home + world), Vector2.zero, 0));
                stick.OnInputUpdate();
                Assert.IsTrue((stick.thumb.position - home).magnitude <= stick.radius + 1e-3F, "within the circle at " + world);
                Assert.IsTrue(stick.amount <= 1.0001F, "amount at most 1");
            }
            Assert.IsTrue(System.Math.Abs(stick.amount - 0.5F) < 1e-3F, "a travel of 5 is half the radius: " + stick.amount);
            stick.OnRelease();
            Assert.AreEqual(home, stick.thumb.position, "home again");
            Assert.AreEqual(0F, stick.amount, "no amount");
            Assert.IsFalse(stick.dragging, "released");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
