using System;
using System.Collections;
using System.Globalization;
using VortaEngine;

/// The player's place in the server ranking: up to five neighbouring ranks with their scores and
/// names, a marker on the player's row, and the player's name or, while none was chosen, a
/// rename button; and the rename dialog that sends the typed name to the server.
public class MyRankPanel : MonoBehaviour
{
    public GameObject panelPrefab;
    /// The marker child: highlights the player's row.
    public Transform marker;
    /// The last text taken from the keyboard.
    public string enteredName = "";

    /// Raised by the session manager once a rank reply is stored.
    public static Action RankDataArrived;
    /// The one panel instance, made at the first opening.
    public static GameObject Panel;
    /// The rename button of the player's row.
    public static qirnUIItem RenameButton;

    Action showHandler;
    Action fillHandler;
    // The rename dialog's buttons are wired once: N openings must not send N requests.
    bool renameWired;

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenMyRank += showHandler;
    }

    void OnDestroy()
    {
        RankPanel.OpenMyRank -= showHandler;
        RankDataArrived -= fillHandler;
    }

    static Transform Find(GameObject parent, string name)
    {
        return parent != null ? parent.transform.Find(name) : null;
    }

    static qirnUIItem Item(GameObject parent, string name)
    {
        Transform child = Find(parent, name);
        return child != null ? child.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
    }

    static void SetActive(Transform shown, bool on)
    {
        if (shown != null)
            shown.gameObject.SetActive(on);
    }

    public void Show()
    {
        if (Panel != null)
        {
            Panel.SetActive(true);
            return;
        }
        Panel = panelPrefab != null ? Instantiate(panelPrefab) as GameObject : null;
        if (Panel == null)
        {
            Debug.LogErrorMessage("MyRankPanel: no panel prefab; the ranking cannot be shown");
            return;
        }
        fillHandler = Fill;
        RankDataArrived += fillHandler;
        marker = Find(Panel, GameDesignData.Session.MyRank.markerChild);
        RenameButton = Item(Panel, GameDesignData.Session.MyRank.renameButtonChild);
        if (RenameButton != null)
            RenameButton.OnClick += OpenRename;
        PlaceMarker(2);
        qirnUIItem close = Item(Panel, GameDesignData.Session.MyRank.closeButtonChild);
        if (close != null)
            close.OnClick += Close;
    }

    void PlaceMarker(int row)
    {
        if (marker != null)
            marker.localPosition = new Vector3(GameDesignData.Session.MyRank.markerX, GameDesignData.Session.MyRank.markerRowY[row],
                                               GameDesignData.Session.MyRank.markerZ);
    }

    /// The rows by the player's rank: 1 shows ranks 1-3 with the player first, 2 ranks 1-4 with
    /// the player second, any other rank r the ranks r-2 to r+2 with the player in the middle. A
    /// rank below 1 is no place: no row is shown.
    public void Fill()
    {
        if (Panel == null)
            return;
        int rank = SessionManager.MyRank;
        int rows = rank < 1 ? 0 : rank == 1 ? 3 : rank == 2 ? 4 : 5;
        int first = rank <= 2 ? 1 : rank - 2;
        string[] rowNames = GameDesignData.Session.MyRank.rows;
        for (int i = 0; i < rowNames.Length; ++i)
        {
            Transform row = Find(Panel, rowNames[i]);
            SetActive(row, i < rows);
            if (row == null || i >= rows)
                continue;
            ShowText(row.Find(GameDesignData.Session.MyRank.rankChild), (first + i).ToString(CultureInfo.InvariantCulture));
            ShowText(row.Find(GameDesignData.Session.MyRank.scoreChild), SessionManager.RankScores[i].ToString(CultureInfo.InvariantCulture));
            ShowText(row.Find(GameDesignData.Session.MyRank.nameChild), SessionManager.RankNames[i] ?? "");
        }
        if (rows == 0)
        {
            SetActive(marker, false);
            return;
        }
        SetActive(marker, true);
        PlaceMarker(rank == 1 ? 0 : rank == 2 ? 1 : 2);
        RefreshOwnName();
    }

    static void ShowText(Transform holder, string text)
    {
        if (holder == null)
            return;
        var label = holder.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        if (label != null)
            label.text = text;
        var mesh = holder.GetComponent(typeof(TextMesh)) as TextMesh;
        if (mesh != null)
            mesh.text = text;
    }

    public static void SetRenameButtonVisible(bool visible)
    {
        if (RenameButton != null)
            RenameButton.gameObject.SetActive(visible);
    }

    /// The player's row: the name once one was set, else the rename button.
    public static void RefreshOwnName()
    {
        if (Panel == null || PlayerProfile.NameNotSet == null)
            return;
        Transform ownName = Find(Panel, GameDesignData.Session.MyRank.ownNameChild);
        int rank = SessionManager.MyRank;
        int ownRow = rank == 1 ? 0 : rank == 2 ? 1 : 2;
        bool named = !PlayerProfile.NameNotSet.Value;
        SetRenameButtonVisible(!named);
        SetActive(ownName, named);
        if (named)
            ShowText(ownName, SessionManager.RankNames[ownRow] ?? "");
    }

    Transform Dialog()
    {
        return Find(Panel, GameDesignData.Session.renameDialogChild);
    }

    public void OpenRename()
    {
        Transform dialog = Dialog();
        SetActive(dialog, true);
        if (!renameWired && dialog != null)
        {
            renameWired = true;
            qirnUIItem ok = Item(dialog.gameObject, GameDesignData.Session.MyRank.okButtonChild);
            qirnUIItem cancel = Item(dialog.gameObject, GameDesignData.Session.MyRank.cancelButtonChild);
            if (ok != null)
                ok.OnClick += ConfirmRename;
            if (cancel != null)
                cancel.OnClick += CancelRename;
        }
        KeyboardInput.Open();
        StopCoroutine("BlinkNameEntry");
        StartCoroutineByName("BlinkNameEntry");
    }

    IEnumerator BlinkNameEntry()
    {
        while (true)
        {
            string shown = Shortened(KeyboardInput.GetText());
            ShowNameText(shown);
            yield return new WaitForSeconds(1.0F);
            ShowNameText(shown + GameDesignData.Session.MyRank.cursor);
            yield return new WaitForSeconds(1.0F);
        }
    }

    static string Shortened(string text)
    {
        int most = GameDesignData.Session.MyRank.shownCharacters;
        return text.Length >= most ? text.Substring(0, most) : text;
    }

    void ShowNameText(string text)
    {
        Transform dialog = Dialog();
        ShowText(dialog != null ? dialog.Find(GameDesignData.Session.MyRank.nameTextChild) : null, text);
    }

    /// Sends the whole typed name (not its shortened display); an empty name sends nothing.
    public void ConfirmRename()
    {
        if (RankPanel.Mode == 0)
            RankPanel.Raise(RankPanel.BackToMenu);
        enteredName = KeyboardInput.GetText();
        if (enteredName.Length > 0 && SessionManager.packer != null)
            SessionManager.packer.Send(SessionManager.session, new tulServer.CS_RequestChangeName { newName = enteredName });
    }

    public void CancelRename()
    {
        SetActive(Dialog(), false);
        StopCoroutine("BlinkNameEntry");
    }

    public void Close()
    {
        if (RankPanel.Mode == 0)
            RankPanel.Raise(RankPanel.BackToMenu);
        if (Panel != null)
            Panel.SetActive(false);
        RankPanel.ShowBackdrop(false);
    }
}
