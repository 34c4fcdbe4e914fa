// One GUI repaint of 300 controls from C# against the same draws made by a minimal C# loop.
//   GUI/Repaint        OnGUIManager::Repaint with one behaviour (no layout pass) whose OnGUI draws
//                      150 GUI.ButtonTextStyled (nine-slice background, 6-character caption) and
//                      150 GUI.LabelTextStyled (a label style without background).
//   Reference/Draws    GUIRepaintScene.Reference: the pixel matrix once, then per button
//                      Graphics.DrawTexture with the rectangle, borders, tint and blend material the
//                      style draw uses, per caption and label the text material's _Color and
//                      _MainTex, its pass and Graphics.DrawMeshNow of the very text mesh the GUI
//                      draws (taken from the text cache at set-up) at the GUI's translation.
// The text cache is warm on both sides. The default device is the null device, with buffers that
// keep vertices in memory and count draws, vertices and passes; before the benchmarks one frame
// of each side is counted and the program stops with status 1 when the counts differ.
// `--gl` runs both on the headless GL device instead (draws and vertices compared).
//   BenchGUIRepaint --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "Bench/ManagedAPI/IMGUI/GUIBenchDevice.h"
#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/DynamicTestFont.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace GUIBench;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPairs = 150;
constexpr int kFontSize = 14;

bool s_UseGL = false;
std::unique_ptr<HeadlessDisplaySurface> s_Display;
MonoMethod* s_Reference = nullptr;

MonoObject* CallScene(const char* method, std::vector<void*> arguments)
{
    return CallSceneMethod("GUIRepaintScene", method, std::move(arguments));
}

MonoObject* StaticField(const char* name)
{
    MonoClass* klass = SceneClass("GUIRepaintScene");
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, name),
                                &value);
    return value;
}

GUIStyle* NativeStyle(const char* field)
{
    MonoObject* style = StaticField(field);
    intptr_t handle = 0;
    mono_field_get_value(style, mono_class_get_field_from_name(mono_object_get_class(style), "nativeHandle"), &handle);
    return reinterpret_cast<GUIStyle*>(handle);
}

Rectf RectAt(MonoObject* rects, int index)
{
    return mono_array_get(reinterpret_cast<MonoArray*>(rects), Rectf, index);
}

UTF16String TextAt(MonoObject* texts, int index)
{
    MonoString* text = mono_array_get(reinterpret_cast<MonoArray*>(texts), MonoString*, index);
    return UTF16String(reinterpret_cast<const uint16_t*>(mono_string_chars(text)), mono_string_length(text));
}

// The cached text the style draws in the rectangle and where its origin lands: the padded
// rectangle, the text block placed by the alignment on whole pixels, the mesh's aligned origin.
Vector3f TextPlacement(const GUIStyle& style, const Rectf& rect, const UTF16String& text, CachedTextMesh*& mesh)
{
    const ColorRGBAf& c = style.m_Normal.m_TextColor;
    auto byte = [](float v) { return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F)); };
    GUIContent content;
    content.text = text;
    mesh = style.GetTextMesh(rect, content, ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    const Rectf padded = style.m_Padding.Remove(rect);
    const float fx = static_cast<float>(style.m_Alignment % 3) * 0.5F;
    const float fy = static_cast<float>(style.m_Alignment / 3) * 0.5F;
    const float x0 = std::floor(padded.x + (padded.width - mesh->bounds.width) * fx + style.m_ContentOffset.x + 0.5F);
    const float y0 = std::floor(padded.y + (padded.height - mesh->bounds.height) * fy + style.m_ContentOffset.y + 0.5F);
    const Vector2f origin = mesh->GetAlignedOrigin(Rectf{x0, y0, mesh->bounds.width, mesh->bounds.height});
    return Vector3f(origin.x, origin.y, 0.0F);
}

// Hands the reference the text meshes and translations of every caption and label, in the
// order the GUI draws them, and the materials the GUI draws with.
void HandOverToReference(Font& font)
{
    GUIStyle* button = NativeStyle("buttonStyle");
    GUIStyle* label = NativeStyle("labelStyle");
    MonoObject* buttonRects = StaticField("buttonRects");
    MonoObject* labelRects = StaticField("labelRects");
    MonoObject* captions = StaticField("captions");
    MonoObject* labels = StaticField("labels");
    MonoClass* meshClass = mono_class_from_name(FindLoadedImage("VortaEngine.dll"), "VortaEngine", "Mesh");
    MonoClass* vectorClass = mono_class_from_name(FindLoadedImage("VortaEngine.dll"), "VortaEngine", "Vector3");
    MonoArray* meshes = mono_array_new(mono_domain_get(), meshClass, 2 * kPairs);
    MonoArray* translations = mono_array_new(mono_domain_get(), vectorClass, 2 * kPairs);
    for (int i = 0; i < kPairs; ++i)
        for (int k = 0; k < 2; ++k)
        {
            CachedTextMesh* mesh = nullptr;
            const Vector3f at = k == 0 ? TextPlacement(*button, RectAt(buttonRects, i), TextAt(captions, i), mesh)
                                       : TextPlacement(*label, RectAt(labelRects, i), TextAt(labels, i), mesh);
            mono_array_setref(meshes, 2 * i + k, GetManagedWrapperForObject(mesh->mesh));
            mono_array_set(translations, Vector3f, 2 * i + k, at);
        }
    CallScene("HandOver", {GetManagedWrapperForObject(GetGUIBlendMaterial()), GetManagedWrapperForObject(GetGUITextMaterial()),
                           GetManagedWrapperForObject(font.GetTexture()), meshes, translations});
}

void ResetCounts()
{
    s_Counts = Counts();
    GetGfxDevice().GetFrameStats().ClearDrawStats();
}

// On the GL device the device's own statistics count.
Counts FrameCounts()
{
    if (!s_UseGL)
        return s_Counts;
    const GfxDeviceStats::DrawStats& stats = GetGfxDevice().GetFrameStats().GetDrawStats();
    Counts counts;
    counts.draws = stats.calls;
    counts.vertices = stats.vertices;
    return counts;
}

void GUIRepaint()
{
    GetOnGUIManager()->Repaint();
}

void ReferenceDraws()
{
    MonoObject* exception = nullptr;
    mono_runtime_invoke(s_Reference, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the reference threw\n");
        std::exit(1);
    }
}

void Frame(benchmark::State& state, void (*frame)())
{
    for (auto _ : state)
    {
        frame();
        if (s_UseGL)
            glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}

void GUIRepaintBench(benchmark::State& state) { Frame(state, GUIRepaint); }
void ReferenceBench(benchmark::State& state) { Frame(state, ReferenceDraws); }

BENCHMARK(GUIRepaintBench)->Name("GUI/Repaint")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceBench)->Name("Reference/Draws")->UseRealTime()->Unit(benchmark::kMicrosecond);

bool OpenDevice()
{
    if (!s_UseGL)
    {
        SetGfxDevice(new CountingNullDevice(kWidth, kHeight));
        return true;
    }
    std::string error;
    s_Display = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
    if (s_Display == nullptr)
    {
        std::fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return false;
    }
    return InitializeGfxDevice(GfxDeviceSetup{s_Display.get(), 0, nullptr});
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--gl") == 0)
            s_UseGL = true;
        else
            arguments.push_back(argv[i]);
    }
    int benchArgc = static_cast<int>(arguments.size());
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "GUIBenchScripts.dll"});
    if (!OpenDevice() || !RegisterGUIShaders())
        return 1;
    Font* font = MakeFont(kFontSize);
    if (font == nullptr)
    {
        std::fprintf(stderr, "cannot read %s\n", kLiberationSans);
        return 1;
    }
    CallScene("Prepare", {GetManagedWrapperForObject(font), GetManagedWrapperForObject(MakeNineSlice())});
    InitializeGUI();
    Vorta::GameObject* host = CreateGameObjectWithComponents("GUI", {"Transform"});
    MonoScript* script = CreateMonoScriptForClass(SceneClass("ThreeHundredControls"));
    if (AddComponentToGameObject(*host, MonoBehaviour::kClassID, script, nullptr) == nullptr)
    {
        std::fprintf(stderr, "cannot add the GUI behaviour\n");
        return 1;
    }
    // Two repaints fill the text cache and the font atlas; the cached meshes then stay put.
    GUIRepaint();
    GUIRepaint();
    HandOverToReference(*font);
    s_Reference = mono_class_get_method_from_name(SceneClass("GUIRepaintScene"), "Reference", 0);

    ResetCounts();
    GUIRepaint();
    const Counts gui = FrameCounts();
    ResetCounts();
    ReferenceDraws();
    const Counts reference = FrameCounts();
    std::printf("%s device, one frame: GUI %llu draws, %llu vertices, %llu passes; reference %llu, %llu, %llu\n",
                s_UseGL ? "headless GL" : "null", static_cast<unsigned long long>(gui.draws),
                static_cast<unsigned long long>(gui.vertices), static_cast<unsigned long long>(gui.passes),
                static_cast<unsigned long long>(reference.draws), static_cast<unsigned long long>(reference.vertices),
                static_cast<unsigned long long>(reference.passes));
    if (gui.draws != reference.draws || gui.vertices != reference.vertices || gui.passes != reference.passes ||
        gui.draws < 3 * kPairs)
    {
        std::fprintf(stderr, "the two sides do not make the same draws\n");
        return 1;
    }

    benchmark::Initialize(&benchArgc, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
