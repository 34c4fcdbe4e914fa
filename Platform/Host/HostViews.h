#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The host's views over the main display: plain rectangles in display points (origin at the
// top left, one point a pixel here), kept by the key window in the order they were added (the
// last on top). Shown views are drawn over each presented frame and take the touches that land
// on them before the game sees them. Main thread only.
struct ViewRect
{
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class HostView
{
public:
    virtual ~HostView();

    const ViewRect& GetFrame() const { return m_Frame; }
    void SetFrame(const ViewRect& frame) { m_Frame = frame; }
    // RGBA 0 to 1; alpha 0 is a clear background (nothing drawn).
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }
    // Whether the view is in the key window.
    bool HasSuperview() const { return m_InWindow; }
    // Out of the key window; nothing when it is in none.
    void RemoveFromSuperview();

    // A touch on the view (its phase is the touch table's), location in display points. True
    // when the view took it.
    virtual bool HandleTouch(int32_t phase, float x, float y) { return false; }

private:
    friend class HostKeyWindow;
    ViewRect m_Frame;
    float m_Background[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    bool m_InWindow = false;
};

// A button whose action runs when a touch that began on it ends on it (touch up inside).
class HostButton final : public HostView
{
public:
    // The platform's button types; 1 is the rounded rectangle.
    explicit HostButton(int buttonType) : m_ButtonType(buttonType) {}

    int GetButtonType() const { return m_ButtonType; }
    // The title for a control state (0 is the normal state).
    void SetTitle(const std::string& title, int state);
    std::string GetTitle(int state) const;
    // The control event of touch up inside.
    static constexpr int kTouchUpInside = 64;
    // Only touch up inside has an action here; other events are refused (false).
    bool AddTarget(std::function<void(HostButton&)> action, int controlEvents);

    bool HandleTouch(int32_t phase, float x, float y) override;

private:
    int m_ButtonType = 0;
    std::vector<std::pair<int, std::string>> m_Titles;
    std::vector<std::function<void(HostButton&)>> m_Actions;
    bool m_Tracking = false;
};

class HostKeyWindow
{
public:
    static HostKeyWindow& Instance();

    // On top of the others; a view already in the window moves to the top.
    void AddSubview(HostView& view);
    void Remove(HostView& view);
    const std::vector<HostView*>& GetSubviews() const { return m_Views; }

    // The topmost shown view under the point takes the touch; a touch that began on a view
    // stays with it until it ends. True when a view took it.
    bool HandleTouch(int32_t phase, float x, float y);
    // Each view's background over the framebuffer (width x height pixels, origin at the bottom
    // left), bottom view first; the framebuffer stays bound.
    void Draw(unsigned int framebuffer, int width, int height) const;

private:
    std::vector<HostView*> m_Views;
    HostView* m_TouchOwner = nullptr;
};
