using VortaEngine;

// The settings page's layout preview in level 0, driven by the operator panel's cabinet keys
// (the CabinetKeys probe and the player's -keyboard file): on the layout item the stored
// layout's picture shows under the page's preview place, one screen per play field and one seat
// mark per seat of the layout, drawn on the menu's layer; the right key shows the next layout's
// picture in its place; leaving the item takes the picture away.
public class GameProbe : MonoBehaviour
{
    void Awake()
    {
        if (Application.loadedLevel == 0)
            gameObject.AddComponentOfType(typeof(CabinetKeys));
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
            GameFacade.StartGame(0);
        if (frame == 22 || frame == 30 || frame == 38)
            Report();
        if (frame == 38)
            Debug.LogMessage("GameProbe: done");
    }

    static void Report()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        GameObject pageObject = root != null && root.settingsPages != null && root.settingsPages.Length > 0 ? root.settingsPages[0] : null;
        var page = pageObject != null ? (SettingsPage)pageObject.GetComponent(typeof(SettingsPage)) : null;
        if (page == null)
        {
            Debug.LogMessage("GameProbe: no settings page");
            return;
        }
        int layout = page.layoutField != null ? page.layoutField.Index : -1;
        GameObject preview = page.preview;
        if (preview == null)
        {
            int previews = page.previewParent != null ? page.previewParent.childCount : -1;
            Debug.LogMessage("GameProbe: item " + page.selected + ", no preview, " + previews + " under the preview place");
            return;
        }
        int screens = 0, seats = 0, drawn = 0, onLayer = 0;
        Transform t = preview.transform;
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            if (child.name.StartsWith("Screen"))
                ++screens;
            else if (child.name.StartsWith("Seat"))
                ++seats;
            var renderer = child.gameObject.renderer as Renderer;
            if (renderer != null && renderer.enabled)
                ++drawn;
            if (child.gameObject.layer == GameDesignData.Layers.operatorMenu)
                ++onLayer;
        }
        int[] counts = GameConstants.PlayerCountByLayout;
        bool expected = layout >= 0 && layout < counts.Length && seats == counts[layout] && screens == (layout >= 8 ? 2 : 1);
        Debug.LogMessage("GameProbe: item " + page.selected + ", layout " + layout + ": preview " + preview.name + " at the preview place " +
                         (t.parent == page.previewParent && t.localPosition == Vector3.zero) + ", " + screens + " screens and " + seats +
                         " seats as the layout has " + expected + ", all drawn on the menu's layer " +
                         (drawn == t.childCount && onLayer == t.childCount));
    }
}
