/*
 * One registered delegate stands for the application's render plug-ins. When it is the array
 * delegate, a call made on it is repeated for its entries in the order they were added, on the
 * caller's thread and before the call returns.
 */
#include "Classes/RenderPluginDelegate.h"

#include "Runtime/Core/LogAssert.h"

namespace
{
// Not owned and handed out as it is, so it must be replaced or set to null before the delegate it
// points to is destroyed.
RenderPluginDelegate* s_RenderDelegate = nullptr;
} // namespace

bool RenderPluginArrayDelegate::Add(RenderPluginDelegate* delegate)
{
    VORTA_FAIL_COND_V(delegate == nullptr, false, "only render delegates can be added to RenderPluginArrayDelegate");
    // Duplicates are kept: a delegate added twice hears each event twice.
    m_Delegates.push_back(delegate);
    return true;
}

void RenderPluginArrayDelegate::MainDisplayInited(VortaRenderingSurface* surface)
{
    // The base call keeps the surface, so GetMainDisplaySurface also answers on the array itself.
    RenderPluginDelegate::MainDisplayInited(surface);
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->MainDisplayInited(surface);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // The same params go down the array, so a later delegate sees and may override earlier
    // changes: if the first sets 4 samples and the second 2, 2 stays.
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnBeforeMainDisplaySurfaceRecreate(params);
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnAfterMainDisplaySurfaceRecreate();
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnOrientationChange(orientation);
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnFrameResolved();
}

void RenderPluginArrayDelegate::OnDidBecomeActive()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnDidBecomeActive();
}

void RenderPluginArrayDelegate::OnWillResignActive()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnWillResignActive();
}

void RenderPluginArrayDelegate::OnDidEnterBackground()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnDidEnterBackground();
}

void RenderPluginArrayDelegate::OnWillEnterForeground()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnWillEnterForeground();
}

void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnDidReceiveMemoryWarning();
}

void RenderPluginArrayDelegate::OnWillTerminate()
{
    for (RenderPluginDelegate* delegate : m_Delegates)
        delegate->OnWillTerminate();
}

void SetRenderDelegate(RenderPluginDelegate* delegate)
{
    s_RenderDelegate = delegate;
}

RenderPluginDelegate* GetRenderDelegate()
{
    return s_RenderDelegate;
}
