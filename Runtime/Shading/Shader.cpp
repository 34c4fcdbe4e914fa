/*
 * Turns shader text into a runtime shader and keeps it current through loading, script changes,
 * unloads and context loss. Parse builds the runtime shader and PostParse then selects subshaders
 * and caches the shadow passes, so callers run the two in that order. A shader whose text gives
 * nothing usable points at one default runtime shader, which this code owns and shares between
 * them. A null runtime shader with m_NeedsParsing set means the text is stored but not built yet;
 * ParseIfNeeded or ReloadAllShaders completes it.
 */
#include "Runtime/Shading/Shader.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/Glyphon/ShaderLanguageGlobals.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"

#include <cstring>
#include <strings.h>

namespace
{
const char kDefaultShaderText[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ "
                                  "Cull Off SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";

// Shared by the shaders that failed to build, so code that deletes or releases a shader's runtime
// shader must first compare it with this pointer.
Glyphon::RuntimeShader* s_DefaultRuntimeShader = nullptr;
// Instance ID of the hidden object made by GetDefaultShader; 0 while there is none.
int s_DefaultShaderID = 0;
bool s_GlobalsInitialized = false;

// Fallbacks, "UsePass" and dependencies of the shader being built, found by name.
class DependencyLookup : public Glyphon::ShaderLookup
{
public:
    // Keeps a reference to the caller's list, so the lookup must not outlive it.
    DependencyLookup(std::vector<PPtr<Shader>>& dependencies, bool baked) : m_Dependencies(dependencies), m_Baked(baked)
    {
    }
    const Glyphon::RuntimeShader* FindShader(const std::string& name) override
    {
        // The result is borrowed from the found shader. One that has no runtime shader yet gives
        // null, the same answer as a name that is not found.
        Shader* shader = FindDependencyShader(name, m_Dependencies, m_Baked);
        return shader ? shader->GetRuntimeShader() : nullptr;
    }

private:
    std::vector<PPtr<Shader>>& m_Dependencies;
    bool m_Baked;
};

// Text can be parsed before a device exists; the build then targets the OpenGL ES 2.0 kind.
int RendererKind()
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : kGfxRendererOpenGLES20;
}

// Returns a snapshot of borrowed pointers, so a shader created while a caller loops over it is not
// visited.
std::vector<Shader*> AllShaders()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Shader::kClassID, &objects, 0);
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        if (Shader* shader = ObjectCast<Shader>(object))
            shaders.push_back(shader);
    return shaders;
}
} // namespace

const char* GetDefaultShaderText()
{
    return kDefaultShaderText;
}

void Shader::RegisterClass()
{
    // The base class has to be known before Shader names it as its parent, and is registered here
    // only if nothing did so earlier.
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClass();
    Object::RegisterClassType(kClassID, TextAsset::kClassID, "Shader", sizeof(Shader), ProduceObject<Shader>, false);
    ::RegisterTransferFunctions<Shader>();
}

void Shader::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, CleanupClass);
}

void Shader::CleanupClass()
{
    // The hidden default shader lives until the object system goes; then it and the default
    // runtime shader are freed.
    if (Shader* shader = ObjectCast<Shader>(Object::FindLoaded(s_DefaultShaderID)))
        DestroyObjectNow(shader);
    s_DefaultShaderID = 0;
    DeleteDefaultShaderData();
}

Shader::Shader(MemLabelId label, int mode) : TextAsset(label, mode)
{
    // The language globals come first because the default text parsed just below already needs
    // them.
    if (!s_GlobalsInitialized)
    {
        s_GlobalsInitialized = true;
        Glyphon::InitializeGlobals();
    }
    if (!s_DefaultRuntimeShader)
        LoadDefaultShaderData();
    m_RuntimeShader = s_DefaultRuntimeShader;
    // An object created on the loading thread skips this step; AwakeAfterLoad runs PostParse for
    // it after parsing its own text.
    if (mode != kCreateObjectFromLoadingThread)
        PostParse();
}

Shader::~Shader()
{
    FreeRuntimeShader();
    // Forgetting the ID lets the next GetDefaultShader call make a new hidden shader.
    if (s_DefaultShaderID == GetInstanceID())
        s_DefaultShaderID = 0;
    // The materials are not owned, only told. OnShaderDestroyed must not remove the material from
    // m_Users, since erasing the current element would break this loop.
    for (Material* material : m_Users)
        material->OnShaderDestroyed();
    m_Users.clear();
}

// Deletes the runtime shader only when it belongs to this object alone. The cached shadow passes
// point into what is deleted here, so a caller that lives on must clear them or run PostParse.
void Shader::FreeRuntimeShader()
{
    if (m_RuntimeShader != s_DefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
}

void Shader::CleanupBeforeDestroy()
{
    // The default is skipped because other shaders may still draw with it.
    if (m_RuntimeShader && m_RuntimeShader != s_DefaultRuntimeShader)
        m_RuntimeShader->ReleaseDeviceObjects();
}

void Shader::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    Parse(m_Script.c_str(), m_Script.size());
    PostParse();
}

void Shader::AwakeAfterLoadThreaded()
{
    // Still holding the constructor's default means the loaded text was not built. The shared
    // pointer is dropped without a delete and the shader is marked for parsing on demand.
    if (m_RuntimeShader == s_DefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const LabeledString& text)
{
    TextAsset::SetScript(text);
    // Parse frees the runtime shader these point into.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(m_Script.c_str(), m_Script.size());
    PostParse();
    return IsSupported();
}

// Only the pointer is compared: false means the shader holds the shared default. A shader waiting
// for its parse holds null and so answers true while the default exists.
bool Shader::IsSupported() const
{
    return m_RuntimeShader != s_DefaultRuntimeShader;
}

void Shader::SetScriptToParseLater(const LabeledString& text)
{
    TextAsset::SetScript(text);
    FreeRuntimeShader();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_ShaderName.clear();
    m_NeedsParsing = true;
}

void Shader::Parse(const char* text, size_t length, ShaderErrors* errorsOut)
{
    // Cleared before the build, so when shaders name each other and a lookup comes back here,
    // ParseIfNeeded returns at once instead of recursing.
    m_NeedsParsing = false;
    FreeRuntimeShader();
    // Not baked, the list is what this text names: the lookups below refill it, so shaders an
    // earlier text named are not stored with this one.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    ShaderErrors errors;
    std::unique_ptr<Glyphon::ParserShader> tree;
    DependencyLookup lookup(m_Dependencies, m_ShaderIsBaked);
    // The lookup may parse other shaders while this call runs, and m_RuntimeShader stays null
    // until the result is stored below. Null text is parsed as empty text.
    std::unique_ptr<Glyphon::RuntimeShader> result =
        Glyphon::ParseAndBuildShader(text ? text : "", text ? length : 0, &lookup, tree, errors, RendererKind());
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // A text that does not parse still names its shader when the name came before the fault:
    // the messages below and lookups by name then find this shader, drawing magenta.
    m_ShaderName = tree ? tree->name : Glyphon::GetCurrentShaderName();
    if (errorsOut)
        *errorsOut = errors;

    // Without fixed-function support a shader can be left with shadow passes only and would draw
    // nothing visible. The default's first pass is put in front so that the object shows up
    // magenta, while the shader keeps its own runtime shader and its shadow passes.
    if (!GetGraphicsCaps().hasFixedFunction && result && s_DefaultRuntimeShader && !result->subShaders.empty())
    {
        Glyphon::SubShader& active = result->GetActiveSubShader();
        Glyphon::SubShader& fallback = s_DefaultRuntimeShader->GetActiveSubShader();
        if (active.shadowPassesOnly && !fallback.passes.empty())
        {
            PrintConsole("Unsupported: %s\n", m_ShaderName.c_str());
            active.InsertPassFront(fallback.passes[0]);
        }
    }
    // Three outcomes: no result takes the shared default, a result without subshaders logs an
    // error and takes it too, and a usable result passes its ownership to this object through
    // release(). In the second case the empty result is freed when the function returns.
    if (!result)
    {
        PrintConsole("Unsupported: %s\n", m_ShaderName.c_str());
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
    else if (result->subShaders.empty())
    {
        // snprintf cuts the message to 254 characters plus the terminator, so a long shader name
        // cannot overrun the buffer.
        char message[255];
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        VORTA_ERROR_OBJECT(GetInstanceID(), "%s", message);
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
    else
        m_RuntimeShader = result.release();
}

// Must run after each change of m_RuntimeShader, since the two cached passes are raw pointers into
// it. With no runtime shader they simply stay null.
void Shader::PostParse()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    if (!m_RuntimeShader)
        return;
    m_RuntimeShader->SelectSubShaders();
    const int lightMode = Glyphon::GetShaderTagID("LIGHTMODE");
    const int caster = Glyphon::GetShaderTagID("SHADOWCASTER");
    const int collector = Glyphon::GetShaderTagID("SHADOWCOLLECTOR");
    // All subshaders are searched, not just the active one, and the first match wins: with caster
    // passes in subshaders 0 and 2, the one in 0 is kept. A later change of the active subshader
    // therefore leaves the cached passes valid.
    for (Glyphon::SubShader* subShader : m_RuntimeShader->subShaders)
        for (Glyphon::Pass* pass : subShader->passes)
        {
            auto found = pass->tags.find(lightMode);
            if (found == pass->tags.end())
                continue;
            if (!m_ShadowCasterPass && found->second == caster)
                m_ShadowCasterPass = pass;
            if (!m_ShadowCollectorPass && found->second == collector)
                m_ShadowCollectorPass = pass;
        }
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsParsing)
        return;
    // This may run in the middle of another shader's Parse, which reads the current shader name
    // when its own text fails. The name is put back afterwards so that the outer shader does not
    // end up with this one's.
    const std::string outer = Glyphon::GetCurrentShaderName();
    Parse(m_Script.c_str(), m_Script.size());
    PostParse();
    Glyphon::SetCurrentShaderName(outer);
}

// Returns the first subshader whose tag has the value, or -1. With values 7, 9 and 9 for the tag,
// asking for 9 returns 1.
int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (!m_RuntimeShader)
        return -1;
    for (size_t i = 0; i < m_RuntimeShader->subShaders.size(); ++i)
    {
        const Glyphon::TagMap& tags = m_RuntimeShader->subShaders[i]->tags;
        auto found = tags.find(tagID);
        if (found != tags.end() && found->second == valueID)
            return int(i);
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (!m_RuntimeShader)
        return nullptr;
    // The dependency name is first mapped to a shader name by the runtime shader, and that name is
    // then resolved like any other dependency.
    const std::string* shaderName = m_RuntimeShader->FindDependency(name);
    if (!shaderName || shaderName->empty())
        return nullptr;
    return FindDependencyShader(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_RuntimeShader && m_RuntimeShader->maximumLOD != lod)
        m_RuntimeShader->SetMaximumLOD(lod);
}

int Shader::GetMaximumLOD() const
{
    return m_RuntimeShader ? m_RuntimeShader->maximumLOD : -1;
}

int Shader::GetRenderQueue() const
{
    return m_RuntimeShader ? m_RuntimeShader->GetSubShaderQueue(m_RuntimeShader->activeSubShader) : 2000;
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (Glyphon::GetGlobalMaximumLOD() == lod)
        return;
    // Stored before the loop because SelectSubShaders takes no limit as an argument. Shaders that
    // are not built yet are skipped here and select theirs in PostParse.
    Glyphon::SetGlobalMaximumLOD(lod);
    for (Shader* shader : AllShaders())
        if (shader->m_RuntimeShader)
            shader->m_RuntimeShader->SelectSubShaders();
}

int Shader::GetGlobalMaximumLOD()
{
    return Glyphon::GetGlobalMaximumLOD();
}

namespace
{
void ReleaseStatesOf(Glyphon::RuntimeShader* shader)
{
    if (!shader)
        return;
    for (Glyphon::SubShader* subShader : shader->subShaders)
        for (Glyphon::Pass* pass : subShader->passes)
            pass->ReleaseDeviceStates();
}
} // namespace

void Shader::ReleaseAllDeviceStates()
{
    // The shared default is released once here and skipped in the loop, however many shaders hold
    // it.
    ReleaseStatesOf(s_DefaultRuntimeShader);
    for (Shader* shader : AllShaders())
        if (shader->m_RuntimeShader != s_DefaultRuntimeShader)
            ReleaseStatesOf(shader->m_RuntimeShader);
}

void Shader::UnloadAllShaders()
{
    for (Shader* shader : AllShaders())
    {
        // Materials are told while the runtime shader still exists; it is freed right after. They
        // stay in m_Users, so the link survives the reload.
        for (Material* material : shader->m_Users)
            material->OnShaderUnloaded();
        shader->FreeRuntimeShader();
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
        shader->m_NeedsParsing = true;
    }
}

void Shader::ReloadAllShaders()
{
    UnloadAllShaders();
    for (Shader* shader : AllShaders())
    {
        // The hidden shader was given no script by GetDefaultShader, so it takes the shared
        // runtime shader back instead of parsing.
        if (shader->GetInstanceID() == s_DefaultShaderID)
        {
            shader->m_RuntimeShader = s_DefaultRuntimeShader;
            shader->m_NeedsParsing = false;
            shader->PostParse();
            continue;
        }
        if (!shader->m_NeedsParsing)
            continue; // parsed on demand as another shader's dependency already
        shader->Parse(shader->m_Script.c_str(), shader->m_Script.size());
        shader->PostParse();
    }
}

void Shader::RebuildAllAfterContextLoss()
{
    // Has to come before ReloadAllShaders, whose first step deletes these runtime shaders.
    for (Shader* shader : AllShaders())
        if (shader->m_RuntimeShader != nullptr && shader->m_RuntimeShader != s_DefaultRuntimeShader)
            shader->m_RuntimeShader->ReleaseDeviceObjects();
    // The default runtime shader is shared and stays; its passes only drop their device states.
    ReleaseStatesOf(s_DefaultRuntimeShader);
    ReloadAllShaders();
}

void Shader::ReplaceDefaultRuntimeShader(Glyphon::RuntimeShader* old, Glyphon::RuntimeShader* replacement)
{
    // The default object takes the replacement whatever it holds. For other shaders a null `old`
    // never matches, otherwise those waiting for their parse would be given the default.
    const bool isDefaultObject = GetInstanceID() == s_DefaultShaderID;
    if (!isDefaultObject && (old == nullptr || m_RuntimeShader != old))
        return;
    m_RuntimeShader = replacement;
    PostParse();
}

void Shader::AddMaterialUser(Material* material)
{
    // The set ignores a material that is added twice.
    if (material)
        m_Users.insert(material);
}

Shader* GetDefaultShader()
{
    if (Shader* existing = ObjectCast<Shader>(Object::FindLoaded(s_DefaultShaderID)))
        return existing;
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    if (!shader)
        return nullptr;
    // The constructor has already attached the default runtime shader, so no text is parsed here.
    shader->Reset();
    shader->PostParse();
    shader->SetHideFlags(13);
    s_DefaultShaderID = shader->GetInstanceID();
    return shader;
}

void LoadDefaultShaderData()
{
    ShaderErrors errors;
    std::unique_ptr<Glyphon::ParserShader> tree;
    std::vector<PPtr<Shader>> none;
    DependencyLookup lookup(none, false);
    std::unique_ptr<Glyphon::RuntimeShader> built = Glyphon::ParseAndBuildShader(
        kDefaultShaderText, std::strlen(kDefaultShaderText), &lookup, tree, errors, RendererKind());
    if (!errors.IsEmpty())
        VORTA_ERROR("Default Shader has errors! Something is wrong.");
    Glyphon::RuntimeShader* old = s_DefaultRuntimeShader;
    // The new default is published and handed to each holder of the old one before the old one is
    // deleted, so no shader is left with a dangling pointer.
    s_DefaultRuntimeShader = built.release();
    // Shaders still holding an earlier default take the new one (the default object included).
    for (Shader* shader : AllShaders())
        shader->ReplaceDefaultRuntimeShader(old, s_DefaultRuntimeShader);
    delete old;
}

void DeleteDefaultShaderData()
{
    Glyphon::RuntimeShader* old = s_DefaultRuntimeShader;
    // With the pointer null, the next Shader constructed builds the default again. Holders are set
    // to null before the delete below.
    s_DefaultRuntimeShader = nullptr;
    if (old)
        for (Shader* shader : AllShaders())
            shader->ReplaceDefaultRuntimeShader(old, nullptr);
    delete old;
}
