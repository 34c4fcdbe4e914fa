/*
 * Adapts a HeadlessGLSurface to the GfxDisplaySurface interface by forwarding each call, and lets
 * a test make chosen entry points look absent.
 */
#pragma once

#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/GraphicsDevice/GfxDisplaySurface.h"

#include <memory>
#include <set>
#include <string>

// The headless host surface presented to the engine as its display surface.
class HeadlessDisplaySurface : public GfxDisplaySurface
{
public:
    // Takes ownership. The pointer must not be null, because the forwarding methods dereference it
    // directly; Create checks this first.
    explicit HeadlessDisplaySurface(std::unique_ptr<HeadlessGLSurface> surface) : m_Surface(std::move(surface)) {}

    static std::unique_ptr<HeadlessDisplaySurface> Create(int width, int height, std::string* error)
    {
        std::unique_ptr<HeadlessGLSurface> surface = HeadlessGLSurface::Create(width, height, error);
        if (surface == nullptr)
            return nullptr;
        return std::make_unique<HeadlessDisplaySurface>(std::move(surface));
    }

    bool MakeCurrent() override { return m_Surface->MakeCurrent(); }
    unsigned int GetFramebuffer() const override { return m_Surface->GetFramebuffer(); }
    void Present() override { m_Surface->Present(); }
    bool Resize(int width, int height) override { return m_Surface->Resize(width, height); }
    int GetWidth() const override { return m_Surface->GetWidth(); }
    int GetHeight() const override { return m_Surface->GetHeight(); }
    void* GetProcAddress(const char* name) const override
    {
        // A null name skips the set, because a std::string cannot be built from a null pointer.
        if (name != nullptr && m_Hidden.count(name) != 0)
            return nullptr;
        return m_Surface->GetProcAddress(name);
    }
    // Entry points the lookup answers null for, as a driver lacking them would.
    void HideEntryPoint(const char* name) { m_Hidden.insert(name); }

    // The reference is valid only while this object lives.
    HeadlessGLSurface& Host() { return *m_Surface; }

private:
    std::unique_ptr<HeadlessGLSurface> m_Surface;
    // Consulted only during lookup, so a pointer fetched before its name was added here stays
    // usable.
    std::set<std::string> m_Hidden;
};
