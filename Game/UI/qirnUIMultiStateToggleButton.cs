using System;
using VortaEngine;

// Cycles through state objects: each click (or press, with advanceOnDown) of its item moves to
// the next state, wrapping to the first, and only the current state's object is active.
public class qirnUIMultiStateToggleButton : qirnUIControlBase
{
    public GameObject[] stateObjects;
    public string stateMessage = "";
    public event Action<qirnUIMultiStateToggleButton> OnStateChanged;
    public bool advanceOnDown;
    public int stateIndex;

    int StateCount
    {
        get { return stateObjects != null ? stateObjects.Length : 0; }
    }

    // A value at or past the last state is kept as the state count: an index that matches no
    // object, so every state object goes inactive. Advance never gives one.
    public int StateIndex
    {
        get { return stateIndex; }
        set
        {
            int index = Math.Min(Math.Max(value, 0), StateCount);
            if (index == stateIndex)
                return;
            stateIndex = index;
            ApplyState();
            Action<qirnUIMultiStateToggleButton> handlers = OnStateChanged;
            if (handlers != null)
                handlers(this);
            SendNamedMessage(stateMessage, this);
        }
    }

    // Reads the hierarchy, not the object's own flag: an object under an inactive parent is
    // activated again whenever its state is current.
    public void ApplyState()
    {
        for (int i = 0; i < StateCount; ++i)
        {
            GameObject state = stateObjects[i];
            if (!state)
                continue;
            bool active = state.activeInHierarchy;
            if (i == stateIndex && !active)
                state.SetActive(true);
            else if (i != stateIndex && active)
                state.SetActive(false);
        }
    }

    public void Advance()
    {
        int next = stateIndex + 1;
        StateIndex = next >= StateCount ? 0 : next;
    }

    public void HandleClick()
    {
        if (!advanceOnDown)
            Advance();
    }

    public void HandleDown()
    {
        if (advanceOnDown)
            Advance();
    }

    void Start()
    {
        ApplyState();
    }

    void OnEnable()
    {
        if (!item)
            return;
        item.OnClick += HandleClick;
        item.OnDown += HandleDown;
    }

    void OnDisable()
    {
        if (!item)
            return;
        item.OnClick -= HandleClick;
        item.OnDown -= HandleDown;
    }
}
