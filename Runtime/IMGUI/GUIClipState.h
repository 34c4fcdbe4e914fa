#pragma once

// The clip stack of the immediate-mode GUI. For now it only carries what event filtering reads:
// whether the mouse lies inside the innermost clip's visible area.
class GUIClipState
{
public:
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    bool m_Enabled = false;
};
