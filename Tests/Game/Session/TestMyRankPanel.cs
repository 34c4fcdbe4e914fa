using System;
using System.Collections.Generic;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using tulServer;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Names = GameDesignData.Session.MyRank;

// The my-rank panel on a prefab of the design's child names: rows and marker by the player's
// rank, the rename dialog's shortened display, and what its OK button sends.
public static class TestMyRankPanel
{
    static GameObject Child(Transform parent, string name, params Type[] components)
    {
        GameObject child = new GameObject(name);
        foreach (Type component in components)
            child.AddComponentOfType(component);
        child.transform.parent = parent;
        return child;
    }

    static GameObject PanelPrefab()
    {
        GameObject panel = new GameObject("MyRankPrefab");
        foreach (string row in Names.rows)
        {
            GameObject r = Child(panel.transform, row);
            foreach (string label in new[] { Names.rankChild, Names.scoreChild, Names.nameChild })
                Child(r.transform, label, typeof(TextMesh));
        }
        Child(panel.transform, Names.markerChild);
        Child(panel.transform, Names.renameButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
        Child(panel.transform, Names.ownNameChild, typeof(TextMesh));
        Child(panel.transform, Names.closeButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
        GameObject dialog = Child(panel.transform, GameDesignData.Session.renameDialogChild);
        Child(dialog.transform, Names.okButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
        Child(dialog.transform, Names.cancelButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
        Child(dialog.transform, Names.nameTextChild, typeof(TextMesh));
        dialog.SetActive(false);
        return panel;
    }

    static MyRankPanel NewPanel()
    {
        BehaviourProbe.ResetFrames();
        MyRankPanel.Panel = null;
        new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
        new GameObject("Keyboard").AddComponentOfType(typeof(KeyboardInput));
        var panel = (MyRankPanel)new GameObject("MyRank").AddComponentOfType(typeof(MyRankPanel));
        panel.panelPrefab = PanelPrefab();
        BehaviourProbe.RunFrames(1);
        RankPanel.Raise(RankPanel.OpenMyRank);
        return panel;
    }

    static string Text(string row, string child)
    {
        Transform holder = MyRankPanel.Panel.transform.Find(row).Find(child);
        return ((TextMesh)holder.GetComponent(typeof(TextMesh))).text;
    }

    // Each row: the rank, the ranks the shown rows hold, the marker's row.
    public static void RowsAndMarkerFollowThePlayersRank()
    {
        SessionTestKit.Begin("MyRankRows");
        try
        {
            MyRankPanel panel = NewPanel();
            Assert.IsTrue(MyRankPanel.Panel != null, "opened by the open-my-rank event");
            var cases = new[] { new { rank = 1, ranks = "1 2 3", marker = 0 }, new { rank = 2, ranks = "1 2 3 4", marker = 1 },
                                new { rank = 57, ranks = "55 56 57 58 59", marker = 2 }, new { rank = 0, ranks = "", marker = -1 } };
            for (int i = 0; i < 5; ++i)
            {
                SessionManager.RankNames[i] = "n" + i;
                SessionManager.RankScores[i] = 100 - i;
            }
            foreach (var c in cases)
            {
                SessionManager.MyRank = c.rank;
                MyRankPanel.RankDataArrived();
                var shown = Names.rows.Where(r => MyRankPanel.Panel.transform.Find(r).gameObject.activeSelf).Select(r => Text(r, Names.rankChild));
                Assert.AreEqual(c.ranks, string.Join(" ", shown.ToArray()), "rank " + c.rank + ": rows");
                if (c.marker < 0)
                {
                    Assert.IsFalse(panel.marker.gameObject.activeSelf, "rank 0: no marker");
                    continue;
                }
                Assert.AreEqual(new Vector3(-26, Names.markerRowY[c.marker], -103), panel.marker.localPosition, "rank " + c.rank + ": marker");
                Assert.AreEqual("n0", Text(Names.rows[0], Names.nameChild), "names from the session manager");
                Assert.AreEqual("100", Text(Names.rows[0], Names.scoreChild), "scores too");
            }
            Assert.IsTrue(MyRankPanel.RenameButton.gameObject.activeSelf, "no name yet: the rename button");
            PlayerProfile.NameNotSet.SetNow(false);
            SessionManager.MyRank = 7;
            MyRankPanel.RefreshOwnName();
            Assert.IsFalse(MyRankPanel.RenameButton.gameObject.activeSelf, "named: no rename button");
            Assert.AreEqual("n2", ((TextMesh)MyRankPanel.Panel.transform.Find(Names.ownNameChild).GetComponent(typeof(TextMesh))).text, "the own name");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // The requests the OK button sends, as the peer of a real loopback connection reads them.
    public static void TheDialogShowsSixCharactersAndOkSendsTheWholeNameOnceAndNothingWhenEmpty()
    {
        SessionTestKit.Begin("MyRankRename");
        DeviceServicesProbe.Install();
        var listener = new TcpListener(IPAddress.Loopback, 0);
        listener.Start();
        try
        {
            TouchScreenKeyboard.hideInput = false;
            MyRankPanel panel = NewPanel();
            SessionManager.transport = new TulTcpSession();
            SessionManager.packer = new Packager(SessionManager.transport);
            SessionManager.transport.Connect("127.0.0.1", ((IPEndPoint)listener.LocalEndpoint).Port);
            Socket peer = listener.AcceptSocket();
            for (int i = 0; i < 3; ++i)
                panel.OpenRename();
            Transform dialog = MyRankPanel.Panel.transform.Find(GameDesignData.Session.renameDialogChild);
            Item(dialog, Names.okButtonChild).RaiseFullClick();
            Assert.AreEqual(0, Received(peer, 0).Length, "an empty name sends nothing");
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(DeviceServicesProbe.Type("Bubbles99"), "typed on the open keyboard");
            // The display takes the text every two seconds: first alone, a second later with the cursor.
            BehaviourProbe.RunFrames(120);
            string shown = ((TextMesh)dialog.Find(Names.nameTextChild).GetComponent(typeof(TextMesh))).text;
            Assert.IsTrue(shown == "Bubble" || shown == "Bubble" + Names.cursor, "six characters shown: " + shown);
            Item(dialog, Names.okButtonChild).RaiseFullClick();
            byte[] expected = new Packager(null).Frame(new CS_RequestChangeName { newName = "Bubbles99" });
            byte[] sent = Received(peer, expected.Length);
            Assert.AreEqual(Convert.ToBase64String(expected), Convert.ToBase64String(sent), "one request with the whole name after three openings");
            SessionManager.transport.Disconnect();
            peer.Close();
        }
        finally
        {
            listener.Stop();
            DeviceServicesProbe.Uninstall();
            SessionTestKit.End();
        }
    }

    static qirnUIItem Item(Transform parent, string name)
    {
        return (qirnUIItem)parent.Find(name).GetComponent(typeof(qirnUIItem));
    }

    // What the peer receives: at least the bytes expected (at most 30 s for them, however loaded
    // the machine), and whatever else comes within 200 ms after them.
    static byte[] Received(Socket peer, int expected)
    {
        var got = new List<byte>();
        var buffer = new byte[4096];
        DateTime until = DateTime.UtcNow.AddSeconds(30);
        while (got.Count < expected && DateTime.UtcNow < until)
            if (peer.Poll(10000, SelectMode.SelectRead) && peer.Available > 0)
                got.AddRange(buffer.Take(peer.Receive(buffer)));
        while (peer.Poll(200000, SelectMode.SelectRead) && peer.Available > 0)
            got.AddRange(buffer.Take(peer.Receive(buffer)));
        return got.ToArray();
    }
}
