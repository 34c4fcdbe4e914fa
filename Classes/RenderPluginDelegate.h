#pragma once

#include <vector>

struct RenderingSurfaceParams;
struct VortaRenderingSurface;

// What a native render plug-in hears of the main display: its surface, the surface's
// re-creation, orientation changes, each resolved frame and the application's life cycle.
// Every call does nothing unless the plug-in overrides it. The host holds one delegate (not
// owned); an array delegate fans each call out to several.
class RenderPluginDelegate
{
public:
    virtual ~RenderPluginDelegate() = default;

    // Keeps the surface; a plug-in that overrides this calls the base first.
    virtual void MainDisplayInited(VortaRenderingSurface* surface) { m_MainDisplaySurface = surface; }
    // The parameters may be changed before they are used.
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* /*params*/) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int /*orientation*/) {}
    virtual void OnFrameResolved() {}
    virtual void OnDidBecomeActive() {}
    virtual void OnWillResignActive() {}
    virtual void OnDidEnterBackground() {}
    virtual void OnWillEnterForeground() {}
    virtual void OnDidReceiveMemoryWarning() {}
    virtual void OnWillTerminate() {}

    VortaRenderingSurface* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    VortaRenderingSurface* m_MainDisplaySurface = nullptr;
};

// Forwards every call to each delegate of its array, in array order (not owned; null entries
// are refused when added).
class RenderPluginArrayDelegate final : public RenderPluginDelegate
{
public:
    // False, and nothing added, for null.
    bool Add(RenderPluginDelegate* delegate);
    const std::vector<RenderPluginDelegate*>& GetDelegates() const { return m_Delegates; }

    void MainDisplayInited(VortaRenderingSurface* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidEnterBackground() override;
    void OnWillEnterForeground() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;

private:
    std::vector<RenderPluginDelegate*> m_Delegates;
};

// The application's render delegate; null when none (the default).
void SetRenderDelegate(RenderPluginDelegate* delegate);
RenderPluginDelegate* GetRenderDelegate();
