#pragma once

// The play-frame benchmark's reference side: the frame's quads, taken from the engine's objects
// by the bench probe's Capture, drawn by the hand-written sprite batcher's program and buffers in
// the engine's order with the engine's textures, and moved in C++ by the game's rules: fish ahead
// along their heading with their clip's frames, turned back into their band when they leave it,
// their live-rectangle check every interval; bullets ahead with both bounces of the bullet's
// flight; what rides on a fish or a bullet (bodies, sprites, labels) drawn with it; each bullet
// tested against each fish, and each seat's fire test. Included by PlayFrame.cpp after
// EngineAgainstBatcher.h.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The batcher's types live in an unnamed namespace, and so do these that hold them (the header
// serves one source file).
namespace
{
namespace PlayFrameReference
{
// p = o + x * ax + y * ay.
struct Affine
{
    float ox = 0, oy = 0, axx = 1, axy = 0, ayx = 0, ayy = 1;
};

// a after b.
inline Affine Compose(const Affine& a, const Affine& b)
{
    Affine c;
    c.axx = a.axx * b.axx + a.ayx * b.axy;
    c.axy = a.axy * b.axx + a.ayy * b.axy;
    c.ayx = a.axx * b.ayx + a.ayx * b.ayy;
    c.ayy = a.axy * b.ayx + a.ayy * b.ayy;
    c.ox = a.ox + a.axx * b.ox + a.ayx * b.oy;
    c.oy = a.oy + a.axy * b.ox + a.ayy * b.oy;
    return c;
}

struct Rect
{
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Corner
{
    float x, y, u, v;
    uint32_t rgba;
};

struct Fish
{
    Affine t;
    float speed = 0, radius = 0;
    Rect live;
    float checkInterval = 0.2F, checkTimer = 0.2F;
    float fps = 0, clipTime = 0;
    int frames = 0;
    std::vector<Corner> frameCorners; // 4 a frame; the colours unused
};

struct Bullet
{
    Affine t;
    float speed = 0, radius = 0;
    Rect bounce;
};

struct Seat
{
    bool held = false;
    int inFlight = 0, cap = 0;
    bool enabled = false;
    float sinceShot = 0, interval = 0;
};

struct Drawn
{
    int moverKind = 0; // 0 none, 1 fish, 2 bullet
    int mover = 0;
    bool animated = false;
    uint32_t texture = 0;
    Affine relative;
    std::vector<Corner> corners; // 4 a quad
};

// A camera's pass: its clear and the renderers it draws, in its order.
struct Pass
{
    Affine camera; // world to virtual pixels, y down
    bool clears = false;
    float colour[3] = {};
    std::vector<Drawn> drawn;
};

struct Scene
{
    Rect fishBand, bulletBand;
    std::vector<Fish> fish;
    std::vector<Bullet> bullets;
    std::vector<Seat> seats;
    std::vector<Pass> passes;
    size_t quads = 0, renderers = 0;
};

// What a frame did besides drawing: each counted, so that none of it is left out.
struct Work
{
    uint64_t contactTests = 0, contacts = 0, liveChecks = 0, outOfRange = 0, turns = 0, bounces = 0, fireTests = 0,
             shots = 0;
};

// Reads the probe's numbers (GameProbe.Capture's layout). Every count is checked against what is
// left before anything is sized by it; false, with the reason, when the numbers do not fit.
class Reader
{
public:
    Reader(const float* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Take(float& value)
    {
        if (m_At >= m_Size)
            return Fail("the capture ends early");
        value = m_Data[m_At++];
        return true;
    }
    bool Count(size_t each, size_t& count)
    {
        float value = 0;
        if (!Take(value))
            return false;
        if (!(value >= 0) || value != std::floor(value) || each == 0 || value > static_cast<float>((m_Size - m_At) / each))
            return Fail("a count of the capture does not fit its numbers");
        count = static_cast<size_t>(value);
        return true;
    }
    bool TakeAffine(Affine& a) { return Take(a.ox) && Take(a.oy) && Take(a.axx) && Take(a.axy) && Take(a.ayx) && Take(a.ayy); }
    bool TakeRect(Rect& r) { return Take(r.x) && Take(r.y) && Take(r.w) && Take(r.h); }
    bool Fail(const char* why)
    {
        if (m_Error.empty())
            m_Error = why;
        return false;
    }
    bool AtEnd() const { return m_At == m_Size; }
    const std::string& Error() const { return m_Error; }

private:
    const float* m_Data;
    size_t m_Size;
    size_t m_At = 0;
    std::string m_Error;
};

inline uint32_t Rgba(float r, float g, float b, float a)
{
    auto byte = [](float c) { return static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

// A renderer of a camera's pass; its mover is one of the scene's fish or bullets read before.
inline bool ReadDrawn(Reader& in, const Scene& scene, Drawn& d, size_t& quads)
{
    float kind = 0, mover = 0, animated = 0, texture = 0;
    bool ok = in.Take(kind) && in.Take(mover) && in.Take(animated) && in.Take(texture) && in.TakeAffine(d.relative) &&
              in.Count(32, quads);
    d.moverKind = static_cast<int>(kind);
    d.mover = static_cast<int>(mover);
    d.animated = animated != 0;
    d.texture = static_cast<uint32_t>(texture);
    const size_t movers = d.moverKind == 1 ? scene.fish.size() : d.moverKind == 2 ? scene.bullets.size() : 1;
    if (ok && (d.moverKind < 0 || d.moverKind > 2 || d.mover < 0 || static_cast<size_t>(d.mover) >= movers ||
               (d.animated && (d.moverKind != 1 || quads != 1))))
        ok = in.Fail("a renderer of the capture names no fish or bullet it rides on");
    if (ok)
        d.corners.reserve(4 * quads);
    for (size_t k = 0; ok && k < 4 * quads; ++k)
    {
        Corner corner{0, 0, 0, 0, 0};
        float r = 0, g = 0, b = 0, a = 0;
        ok = in.Take(corner.x) && in.Take(corner.y) && in.Take(corner.u) && in.Take(corner.v) && in.Take(r) && in.Take(g) &&
             in.Take(b) && in.Take(a);
        corner.rgba = Rgba(r, g, b, a);
        d.corners.push_back(corner);
    }
    return ok;
}

inline bool ReadPass(Reader& in, Scene& scene, Pass& pass)
{
    float c[6] = {}, clears = 0;
    bool ok = true;
    for (float& value : c)
        ok = ok && in.Take(value);
    pass.camera = Affine{c[2], c[5], c[0], c[3], c[1], c[4]};
    size_t count = 0;
    ok = ok && in.Take(clears) && in.Take(pass.colour[0]) && in.Take(pass.colour[1]) && in.Take(pass.colour[2]) && in.Count(11, count);
    pass.clears = clears != 0;
    for (size_t i = 0; ok && i < count; ++i)
    {
        size_t quads = 0;
        pass.drawn.emplace_back();
        ok = ReadDrawn(in, scene, pass.drawn.back(), quads);
        scene.quads += quads;
        ++scene.renderers;
    }
    return ok;
}

inline bool Read(const float* data, size_t size, Scene& scene, std::string& error)
{
    Reader in(data, size);
    scene = Scene();
    bool ok = in.TakeRect(scene.fishBand) && in.TakeRect(scene.bulletBand);
    size_t count = 0;
    ok = ok && in.Count(17, count);
    for (size_t i = 0; ok && i < count; ++i)
    {
        Fish f;
        float frames = 0;
        ok = in.TakeAffine(f.t) && in.Take(f.speed) && in.Take(f.radius) && in.TakeRect(f.live) && in.Take(f.checkInterval) &&
             in.Take(f.fps) && in.Take(f.clipTime) && in.Take(frames);
        if (ok && (!(frames >= 1) || frames > 4096))
            ok = in.Fail("a fish's clip has no frames or too many");
        f.checkTimer = f.checkInterval;
        f.frames = ok ? static_cast<int>(frames) : 0;
        for (int k = 0; ok && k < 4 * f.frames; ++k)
        {
            Corner corner{0, 0, 0, 0, 0};
            ok = in.Take(corner.x) && in.Take(corner.y) && in.Take(corner.u) && in.Take(corner.v);
            f.frameCorners.push_back(corner);
        }
        scene.fish.push_back(std::move(f));
    }
    ok = ok && in.Count(12, count);
    for (size_t i = 0; ok && i < count; ++i)
    {
        Bullet b;
        ok = in.TakeAffine(b.t) && in.Take(b.speed) && in.Take(b.radius) && in.TakeRect(b.bounce);
        scene.bullets.push_back(b);
    }
    ok = ok && in.Count(6, count);
    for (size_t i = 0; ok && i < count; ++i)
    {
        float held = 0, inFlight = 0, cap = 0, enabled = 0;
        Seat s;
        ok = in.Take(held) && in.Take(inFlight) && in.Take(cap) && in.Take(enabled) && in.Take(s.sinceShot) && in.Take(s.interval);
        s.held = held != 0;
        s.inFlight = static_cast<int>(inFlight);
        s.cap = static_cast<int>(cap);
        s.enabled = enabled != 0;
        scene.seats.push_back(s);
    }
    size_t cameras = 0;
    ok = ok && in.Count(11, cameras);
    for (size_t p = 0; ok && p < cameras; ++p)
    {
        scene.passes.emplace_back();
        ok = ReadPass(in, scene, scene.passes.back());
    }
    if (ok && !in.AtEnd())
        ok = in.Fail("the capture has numbers left over");
    error = in.Error();
    return ok;
}

inline float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// The engine's Random is not the reference's: a fixed-seed generator for the turns.
inline float Uniform(uint32_t& state, float low, float high)
{
    state = state * 1664525U + 1013904223U;
    return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0F;
}

// Turns both axes so that the x axis points along (dx, dy).
inline void TurnToward(Affine& t, float dx, float dy)
{
    const float d = Length(dx, dy), x = Length(t.axx, t.axy);
    if (d <= 0 || x <= 0)
        return;
    const float c = (t.axx * dx + t.axy * dy) / (x * d), s = (t.axx * dy - t.axy * dx) / (x * d);
    const float axx = c * t.axx - s * t.axy, axy = s * t.axx + c * t.axy;
    const float ayx = c * t.ayx - s * t.ayy, ayy = s * t.ayx + c * t.ayy;
    t.axx = axx;
    t.axy = axy;
    t.ayx = ayx;
    t.ayy = ayy;
}

// The bullet's bounce: the heading mirrored on one axis, the frame's start position back, and the
// half turn round the y axis, which leaves the x axis at the heading turned a quarter left.
inline void Bounce(Affine& t, float mirrorX, float mirrorY, float startX, float startY)
{
    const float up = Length(t.ayx, t.ayy), side = Length(t.axx, t.axy);
    if (up <= 0)
        return;
    const float hx = t.ayx / up * mirrorX, hy = t.ayy / up * mirrorY;
    t.ayx = hx * up;
    t.ayy = hy * up;
    t.axx = -hy * side;
    t.axy = hx * side;
    t.ox = startX;
    t.oy = startY;
}

// The fish's step: ahead, the clip, the live-rectangle check, the turn back into the band.
// Kept out of line, as the bullets' step below, so that a profile finds each step as a function.
__attribute__((noinline)) inline void StepFish(Scene& scene, float dt, uint32_t& random, Work& work)
{
    for (Fish& f : scene.fish)
    {
        const float x = Length(f.t.axx, f.t.axy);
        if (x > 0)
        {
            f.t.ox += f.t.axx / x * f.speed * dt;
            f.t.oy += f.t.axy / x * f.speed * dt;
        }
        f.clipTime += dt * f.fps;
        if (f.checkTimer < 0)
        {
            ++work.liveChecks;
            work.outOfRange += f.live.Contains(f.t.ox, f.t.oy) ? 0 : 1;
            f.checkTimer = f.checkInterval;
        }
        f.checkTimer -= dt;
        const Rect& band = scene.fishBand;
        if (!band.Contains(f.t.ox, f.t.oy))
        {
            ++work.turns;
            const float tx = Uniform(random, band.x, band.x + band.w), ty = Uniform(random, band.y, band.y + band.h);
            TurnToward(f.t, tx - f.t.ox, ty - f.t.oy);
        }
    }
}

// The bullets' step with their bounces, each bullet against each fish, and the seats' fire tests.
__attribute__((noinline)) inline void StepBullets(Scene& scene, float dt, Work& work)
{
    for (Bullet& b : scene.bullets)
    {
        const float startX = b.t.ox, startY = b.t.oy, up = Length(b.t.ayx, b.t.ayy);
        if (up > 0)
        {
            b.t.ox += b.t.ayx / up * b.speed * dt;
            b.t.oy += b.t.ayy / up * b.speed * dt;
        }
        const float px = b.t.ox, py = b.t.oy;
        if (py < b.bounce.y || py > b.bounce.y + b.bounce.h)
        {
            Bounce(b.t, 1, -1, startX, startY);
            ++work.bounces;
        }
        if (px < b.bounce.x || px > b.bounce.x + b.bounce.w)
        {
            Bounce(b.t, -1, 1, startX, startY);
            ++work.bounces;
        }
    }
    for (const Bullet& b : scene.bullets)
        for (const Fish& f : scene.fish)
        {
            const float dx = b.t.ox - f.t.ox, dy = b.t.oy - f.t.oy, r = b.radius + f.radius;
            ++work.contactTests;
            work.contacts += dx * dx + dy * dy < r * r ? 1 : 0;
        }
    for (Seat& s : scene.seats)
    {
        ++work.fireTests;
        s.sinceShot += dt;
        if (!s.held || s.inFlight > s.cap || !s.enabled || s.sinceShot < s.interval)
            continue;
        ++work.shots;
    }
}

struct DrawRun
{
    uint32_t first, count, texture;
    uint32_t pass; // the camera's pass it belongs to
};

// Where the packing stands: the next vertex and quad, the texture bound last.
struct Packer
{
    batcher::Vertex* out;
    std::vector<DrawRun>& runs;
    uint32_t quad = 0, changes = 0, bound = ~0U;

    // Renderer d of the camera's pass p: its corners through its mover and the camera.
    void Add(const Scene& scene, const Pass& pass, uint32_t p, const Drawn& d)
    {
        Affine mover;
        const Corner* frame = nullptr;
        if (d.moverKind == 1)
        {
            const Fish& f = scene.fish[static_cast<size_t>(d.mover)];
            mover = f.t;
            if (d.animated)
            {
                const int k = static_cast<int>(std::floor(f.clipTime)) % f.frames;
                frame = &f.frameCorners[static_cast<size_t>(k < 0 ? k + f.frames : k) * 4];
            }
        }
        else if (d.moverKind == 2)
            mover = scene.bullets[static_cast<size_t>(d.mover)].t;
        const Affine m = Compose(pass.camera, Compose(mover, d.relative));
        for (size_t i = 0; i < d.corners.size(); ++i)
        {
            const Corner& c = frame != nullptr ? frame[i] : d.corners[i];
            out->x = m.ox + m.axx * c.x + m.ayx * c.y;
            out->y = m.oy + m.axy * c.x + m.ayy * c.y;
            out->u = c.u;
            out->v = c.v;
            out->rgba = d.corners[i].rgba;
            ++out;
        }
        if (d.texture != bound)
        {
            ++changes;
            bound = d.texture;
        }
        const auto quads = static_cast<uint32_t>(d.corners.size() / 4);
        for (uint32_t q = 0; q < quads; ++q, ++quad)
        {
            if (runs.empty() || runs.back().texture != d.texture || runs.back().pass != p || quad % batcher::kBatchSprites == 0)
                runs.push_back(DrawRun{quad, 0, d.texture, p});
            ++runs.back().count;
        }
    }
};

// The frame's vertices in draw order and its draws: a new draw at each texture change, camera
// pass and window of the batcher's index buffer. Answers the texture changes.
inline uint32_t Pack(const Scene& scene, std::vector<batcher::Vertex>& vertices, std::vector<DrawRun>& runs)
{
    vertices.resize(scene.quads * 4);
    runs.clear();
    Packer packer{vertices.data(), runs};
    for (uint32_t p = 0; p < scene.passes.size(); ++p)
        for (const Drawn& d : scene.passes[p].drawn)
            packer.Add(scene, scene.passes[p], p, d);
    return packer.changes;
}

// Draws the packed frame into the batcher's target with the batcher's program and buffers, each
// camera's pass after its clear.
inline void Draw(const Scene& scene, batcher::Renderer& renderer, const batcher::Target& target,
                 const std::vector<batcher::Vertex>& vertices, const std::vector<DrawRun>& runs)
{
    using batcher::kClear;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.w, target.h);
    glClearColor(kClear[0] / 255.0F, kClear[1] / 255.0F, kClear[2] / 255.0F, 1.0F);
    glClear(target.clear_mask);
    size_t next = 0;
    auto clearFor = [&](uint32_t pass) {
        for (; next <= pass && next < scene.passes.size(); ++next)
        {
            const Pass& p = scene.passes[next];
            if (!p.clears)
                continue;
            glClearColor(p.colour[0] / 255.0F, p.colour[1] / 255.0F, p.colour[2] / 255.0F, 1.0F);
            glClear(target.clear_mask);
        }
    };
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(batcher::Vertex));
    glBindBuffer(GL_ARRAY_BUFFER, renderer.vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    uint32_t window = ~0U, bound = ~0U;
    for (const DrawRun& run : runs)
    {
        clearFor(run.pass);
        const uint32_t w = run.first / batcher::kBatchSprites;
        if (w != window)
        {
            renderer.point_attributes(size_t(w) * batcher::kBatchSprites * 4 * sizeof(batcher::Vertex));
            window = w;
        }
        if (run.texture != bound)
        {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            bound = run.texture;
        }
        const size_t offset = size_t(run.first - w * batcher::kBatchSprites) * 6 * sizeof(uint16_t);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
    }
    clearFor(static_cast<uint32_t>(scene.passes.size()));
}
} // namespace PlayFrameReference
} // namespace
