/*
 * Builds a scene's procedural packages, materials and output textures as objects of the shared
 * file, and computes the pixels of materials whose loading behaviour is baked.
 * CreateProceduralAssets reads all packages first, then makes each material: inputs from the
 * graph, given values over the defaults, one texture per output, then the described fields.
 * Hashing and baking come last because they read the finished values. OutputBaker links the
 * package, sets the inputs, runs the kit and copies what the completion callback collected into
 * the textures. The first failure returns false, with the objects made so far still placed.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Platform/Host/Md5.h"
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <fstream>
#include <iterator>

// Procedural packages and materials. A material's inputs and outputs are read from its graph in
// the package (the kit's own reader), so that what the player links finds every input at the
// index and identifier stored here; a baked material (loading behaviour 3) carries the pixels the
// kit computes from the given values.

namespace
{
// The fields the builder fills from the package: a description may not give them.
constexpr const char* kFilledMaterialFields[] = {"m_SubstancePackage", "m_PrototypeName", "m_Inputs", "m_Textures",
                                                 "m_Hash"};
// GivesAny checks each described output against this list before SetSerializedFields runs, so a
// description cannot overwrite the link to the material, the identifier or the baked pixels.
constexpr const char* kFilledTextureFields[] = {"m_SubstanceMaterial", "m_SubstanceTextureUID", "m_BakedData",
                                                "m_BakedParameters"};

// The graph outputs an input changes: those whose operation reads it, every output of the graph
// for "$outputsize", every noise output for "$randomseed".
std::set<uint32_t> AlteredOutputs(const SubstanceFormat::Graph& graph, const SubstanceFormat::Input& input)
{
    std::set<uint32_t> altered;
    for (const SubstanceFormat::Output& output : graph.outputs)
    {
        // The two "$" names are special cases on top of the parameter test below. With one noise
        // output and one other output, "$randomseed" alters the first, and the second only if one
        // of its parameters holds the input's identifier.
        bool reads = input.name == "$outputsize" ||
                     (input.name == "$randomseed" && output.operation == SubstanceFormat::kOperationNoise);
        // Only the parameters the operation uses are compared; a slot beyond that count could
        // match the identifier by chance.
        for (int p = 0; p < SubstanceFormat::GetOperationParameterCount(output.operation); ++p)
            reads = reads || output.parameters[p] == input.id;
        if (reads)
            altered.insert(output.id);
    }
    return altered;
}

// The input as a material stores it: defaults from the package, in the form reading gives
// (to be applied again, not cached). Image inputs are texture properties (type 8) of kit type 5.
SubstanceInput MakeInput(const SubstanceFormat::Graph& graph, const SubstanceFormat::Input& from, uint32_t index)
{
    SubstanceInput input;
    input.name = from.name;
    input.label = from.label;
    input.group = from.group;
    input.internalType = from.internalType;
    input.type = from.internalType == SubstanceInput::kInternalImage ? 8 : from.propertyType;
    // Copies as many bytes as the material's value holds, so the package's defaults must be at
    // least that long.
    std::memcpy(input.value.scalar, from.defaults, sizeof(input.value.scalar));
    input.internalIndex = index;
    input.internalIdentifier = from.id;
    input.minimum = from.minimum;
    input.maximum = from.maximum;
    input.step = from.step;
    input.flags = SubstanceInput::kReapply | (from.hasRange ? SubstanceInput::kHasRange : 0);
    input.alteredTexturesUID = AlteredOutputs(graph, from);
    for (const SubstanceFormat::EnumItem& item : from.enumValues)
        input.enumValues.push_back(SubstanceEnumItem{item.value, item.text});
    return input;
}

// 128 bits over the package bytes, the prototype and every input's name and value.
Hash128 HashOf(const std::vector<uint8_t>& package, const ProceduralMaterial& material)
{
    std::vector<uint8_t> bytes(package.begin(), package.end());
    // Each piece is preceded by its length as 8 bytes, so that neighbouring pieces cannot run
    // together: "ab" then "c" hashes differently from "a" then "bc".
    const auto append = [&bytes](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        const uint64_t length = size;
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 8);
        bytes.insert(bytes.end(), p, p + size);
    };
    append(material.GetPrototypeName().data(), material.GetPrototypeName().size());
    for (const SubstanceInput& input : material.GetInputs())
    {
        append(input.name.data(), input.name.size());
        append(input.value.scalar, sizeof(input.value.scalar));
        // An image input counts through the instance ID of its texture, so a change to that
        // texture's pixels alone does not change the hash.
        const int texture = input.value.texture.GetInstanceID();
        append(&texture, sizeof(texture));
    }
    Hash128 hash;
    ComputeMD5(bytes.data(), bytes.size(), hash.bytes);
    return hash;
}

// The first of the names the fields give, into `name`.
template <size_t Count>
bool GivesAny(const DescribedFields& fields, const char* const (&names)[Count], std::string& name)
{
    // The order of the list decides which name is reported, not the order in the description.
    for (const char* filled : names)
        if (fields.count(filled) != 0)
        {
            name = filled;
            return true;
        }
    return false;
}

// One job of the kit over the material's graph: every output texture's output in the kit format
// of its texture format, with its full chain, from the material's input values. Image inputs are
// not given (the kit reads them as transparent black).
class OutputBaker
{
public:
    OutputBaker() = default;
    // Not copyable: the object owns raw kit handles and pixel blocks, and its address is given to
    // the kit context for the callbacks.
    OutputBaker(const OutputBaker&) = delete;
    OutputBaker& operator=(const OutputBaker&) = delete;
    // Releases in the reverse order of creation, the handle before its context and the linker
    // before its own context. Each pointer is tested because Link can stop halfway. The pixels
    // came from the malloc callback, so std::free is the matching release.
    ~OutputBaker()
    {
        if (m_Handle != nullptr)
            m_Kit.ReleaseHandle(m_Handle);
        if (m_Context != nullptr)
            m_Kit.ReleaseContext(m_Context);
        if (m_Linker != nullptr)
            m_Kit.ReleaseLinker(m_Linker);
        if (m_LinkerContext != nullptr)
            m_Kit.ReleaseLinkerContext(m_LinkerContext);
        for (auto& [id, baked] : m_Baked)
            std::free(baked.pixels);
    }

    // The baked pixels of each texture in order; false with the kit's reason.
    bool Bake(const std::vector<uint8_t>& package, ProceduralMaterial& material,
              const std::vector<ProceduralTexture*>& textures, std::string& error)
    {
        // Link must come first, since ApplyInputs works on the handle it creates. One object
        // serves one Bake: a second call would append to m_Formatted and overwrite handles that
        // are still owned.
        if (!Link(package, textures) || !ApplyInputs(material))
        {
            error = m_Kit.GetLastError();
            return false;
        }
        if (m_Kit.PushOutputs(m_Handle, ISubstanceKit::kOutputsCompute, m_Formatted.data(),
                              uint32_t(m_Formatted.size()), 0) != 0 ||
            m_Kit.Start(m_Handle, 0) != 0)
        {
            error = m_Kit.GetLastError();
            return false;
        }
        // Pixels are not returned by this call: they reach m_Baked through the completion
        // callback, so the map is read only after the job has ended. An output that never arrived
        // is found by the lookup below.
        m_Kit.End(m_Handle);
        for (size_t i = 0; i < textures.size(); ++i)
        {
            // m_Formatted has one entry per texture in the same order, so index i pairs the
            // texture with the identifier the kit gave its formatted output.
            auto found = m_Baked.find(m_Formatted[i]);
            if (found == m_Baked.end())
            {
                error = "the kit made no pixels for the output \"" + std::string(textures[i]->GetName()) + "\"";
                return false;
            }
            const SubstanceOutputData& data = found->second;
            const int format = textures[i]->GetOutputTextureFormat();
            // A count of 0 from the kit is taken as the full chain down to 1 x 1, which for 256 x
            // 256 is nine levels.
            const int mips = data.mipCount != 0 ? data.mipCount : CalculateMipMapCount(data.width, data.height, 1);
            // The offset of the level just past the last one is the byte size of the whole chain.
            const int64_t size = CalculateMipMapOffset(data.width, data.height, format, mips);
            const auto* bytes = static_cast<const uint8_t*>(data.pixels);
            TextureParameters parameters;
            parameters.width = data.width;
            parameters.height = data.height;
            parameters.mipLevels = mips;
            parameters.textureFormat = format;
            // The texture gets its own copy, because the kit's block is freed with this baker.
            textures[i]->SetBakedData(std::vector<uint8_t>(bytes, bytes + size), parameters);
        }
        return true;
    }

private:
    // Takes the package from bytes to a handle ready for inputs: linker, one formatted output per
    // texture, selection, link, context, callbacks, handle. False at the first refusal; whatever
    // was created by then is left to the destructor.
    bool Link(const std::vector<uint8_t>& package, const std::vector<ProceduralTexture*>& textures)
    {
        if (m_Kit.CreateLinkerContext(&m_LinkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform) != 0 ||
            m_Kit.CreateLinker(&m_Linker, m_LinkerContext) != 0 ||
            m_Kit.PushAssemblyMemory(m_Linker, package.data(), package.size()) != 0)
            return false;
        for (ProceduralTexture* texture : textures)
        {
            // Colour as it is; alpha from channel 0 for an output of type 5, or from the output of
            // the alpha source's type.
            const uint32_t self = texture->GetOutputIdentifier();
            SubstanceChannelMapping mapping;
            for (int channel = 0; channel < 4; ++channel)
            {
                mapping.channels[channel].output = self;
                mapping.channels[channel].channel = uint32_t(channel);
            }
            if (texture->GetType() == 5)
                mapping.channels[3].channel = 0;
            // Runs after the type 5 case and so overrides it. The first texture of the wanted type
            // wins; if none has it, or the source is 0, the alpha channel stays as set above. A
            // texture with alpha source 3 takes its alpha from channel 0 of the first texture of
            // type 3.
            for (const ProceduralTexture* other : textures)
                if (texture->GetAlphaSource() != 0 && other->GetType() == texture->GetAlphaSource())
                {
                    mapping.channels[3].output = other->GetOutputIdentifier();
                    mapping.channels[3].channel = 0;
                    break;
                }
            // Anything but the raw format is baked as PVRTC4. Bake sizes the copy from the
            // texture's own output format, so the two choices must agree.
            const int kitFormat = texture->GetFormat() == ProceduralTexture::kFormatRaw ? ISubstanceKit::kFormatRGBA8
                                                                                        : ISubstanceKit::kFormatPVRTC4;
            uint32_t formatted = 0;
            if (m_Kit.SetOutputFormat(m_Linker, &formatted, kitFormat, 0, 2, &mapping) != 0)
                return false;
            // The linker hands out a new identifier for the formatted version. It is this one, not
            // the texture's own, that is pushed for computing and looked up afterwards.
            m_Formatted.push_back(formatted);
        }
        if (m_Kit.SelectOutputs(m_Linker, 2, 0) != 0)
            return false;
        for (ProceduralTexture* texture : textures)
            if (m_Kit.SelectOutputs(m_Linker, 1, texture->GetOutputIdentifier()) != 0)
                return false;
        const void* linked = nullptr;
        size_t size = 0;
        // The context receives this object as its user pointer, which the completion callback
        // casts back to OutputBaker.
        if (m_Kit.Link(m_Linker, &linked, &size) != 0 ||
            m_Kit.CreateContext(&m_Context, this, ISubstanceKit::kContextVersion, 0) != 0)
            return false;
        ISubstanceKit::Callback callback;
        callback.allocate = [](void*, size_t bytes, size_t alignment) -> void* {
            // aligned_alloc wants a size that is a multiple of the alignment, so the size is
            // rounded up: 100 bytes at alignment 16 become 112.
            return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
        };
        m_Kit.SetCallback(m_Context, ISubstanceKit::kCallbackMalloc, callback);
        callback.release = [](void*, void* pointer) { std::free(pointer); };
        m_Kit.SetCallback(m_Context, ISubstanceKit::kCallbackFree, callback);
        callback.outputCompleted = [](void* self, SubstanceHandle* handle, uint32_t index, size_t) {
            static_cast<OutputBaker*>(self)->TakeOutput(handle, index);
        };
        m_Kit.SetCallback(m_Context, ISubstanceKit::kCallbackOutputCompleted, callback);
        // The handle is created only after the callbacks are registered, so its work uses the
        // allocator that the std::free calls here rely on.
        return m_Kit.CreateHandle(&m_Handle, m_Context, linked, size, 0) == 0;
    }

    // Walks the handle's inputs by index and finds the material's value by identifier, so the two
    // lists need not be in the same order or of the same length. An input of the handle that the
    // material does not have keeps the kit's value.
    bool ApplyInputs(const ProceduralMaterial& material)
    {
        SubstanceInputDesc description;
        // A non-zero result marks the end of the inputs and is not treated as an error.
        for (uint32_t index = 0; m_Kit.GetInputDesc(m_Handle, index, &description) == 0; ++index)
        {
            for (const SubstanceInput& input : material.GetInputs())
            {
                if (input.internalIdentifier != description.inputId || input.internalType == SubstanceInput::kInternalImage)
                    continue;
                // The material stores every number as a float, while the kit expects integers for
                // integer types. All four components are converted, whatever the input's component
                // count, and the type passed to SetInput tells the kit how to read them.
                int32_t integers[4];
                for (int i = 0; i < 4; ++i)
                    integers[i] = SubstanceScalarToInteger(input.value.scalar[i]);
                const void* value = IsSubstanceIntegerType(input.internalType) ? static_cast<const void*>(integers)
                                                                               : input.value.scalar;
                if (m_Kit.SetInput(m_Handle, 0, index, input.internalType, value, 0) != 0)
                    return false;
            }
        }
        return true;
    }

    // Called from the kit's completion callback. If either query fails, nothing is stored, and
    // Bake then reports the output by its texture's name.
    void TakeOutput(SubstanceHandle* handle, uint32_t index)
    {
        SubstanceOutputDesc description;
        SubstanceOutputData data;
        if (m_Kit.GetOutputDesc(handle, index, &description) == 0 &&
            m_Kit.GetOutput(handle, ISubstanceKit::kOutputsCompute, description.outputId, 1, &data) == 0)
        {
            // Frees the block of an earlier result for the same output before replacing it. On the
            // first result the map creates an empty entry with a null pointer, which std::free
            // accepts.
            std::free(m_Baked[description.outputId].pixels);
            m_Baked[description.outputId] = data;
        }
    }

    SubstanceKit m_Kit;
    SubstanceLinkerContext* m_LinkerContext = nullptr;
    SubstanceLinker* m_Linker = nullptr;
    SubstanceContext* m_Context = nullptr;
    SubstanceHandle* m_Handle = nullptr;
    // Filled by Link, one entry per texture in texture order.
    std::vector<uint32_t> m_Formatted;
    // Keyed by the identifiers in m_Formatted; owns the pixel blocks until the destructor frees
    // them.
    std::map<uint32_t, SubstanceOutputData> m_Baked;
};
} // namespace

bool DataBuilder::CreateProceduralAssets(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // Both maps use the package's name in the scene: this one gives the built object for
    // references and bytes, the next one the parsed graphs that materials are made from.
    std::map<std::string, SubstanceArchive*> packages;
    std::map<std::string, SubstanceFormat::Package> graphs;
    for (const ProceduralPackageDescription& description : scene.proceduralPackages)
    {
        std::ifstream file(m_ContentFolder + "/" + description.file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves the stream failed without reaching its end, which
        // is the case caught here. An empty file gets past this test and goes to ReadPackage with
        // no bytes.
        if (!file.good() && !file.eof())
        {
            VORTA_ERROR("%s: cannot read the package file \"%s\"", description.where.c_str(), description.file.c_str());
            return false;
        }
        std::string error;
        if (!SubstanceFormat::ReadPackage(bytes.data(), bytes.size(), graphs[description.name], error))
        {
            VORTA_ERROR("%s: \"%s\" is not a procedural package: %s", description.where.c_str(),
                        description.file.c_str(), error.c_str());
            return false;
        }
        if (packages.count(description.name) != 0)
        {
            VORTA_ERROR("%s: a second procedural package is named \"%s\"", description.where.c_str(),
                        description.name.c_str());
            return false;
        }
        auto* package = CreateBuiltObject<SubstanceArchive>(kMemBaseObject, description.where, "procedural");
        if (package == nullptr)
            return false;
        package->Reset();
        package->SetName(description.name.c_str());
        package->SetPackageData(std::move(bytes));
        // The bytes have been moved into the object by now; later steps read them back through
        // GetPackageData.
        PlaceNext(assets.sharedFile, *package);
        assets.preloadAssets.push_back(package->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *package);
        packages[description.name] = package;
    }

    // A separate pass after all packages, so a material may name any package of the scene
    // regardless of the order of the entries.
    for (const ProceduralMaterialDescription& description : scene.proceduralMaterials)
    {
        const std::string& where = description.where;
        const std::string& name = description.material.name;
        // The key includes the scene's path, so the same name in another scene is no conflict.
        if (m_MaterialsByName.count({scene.path, name}) != 0)
        {
            VORTA_ERROR("%s: a second material is named \"%s\"; material names are unique in a scene", where.c_str(),
                        name.c_str());
            return false;
        }
        auto package = packages.find(description.package);
        if (package == packages.end())
        {
            VORTA_ERROR("%s: the scene has no procedural package named \"%s\"", where.c_str(), description.package.c_str());
            return false;
        }
        // The graph, and the index of its first input in a handle of the whole package.
        const SubstanceFormat::Graph* graph = nullptr;
        uint32_t firstIndex = 0;
        for (const SubstanceFormat::Graph& candidate : graphs[description.package].graphs)
        {
            if (candidate.prototype == description.prototype)
            {
                graph = &candidate;
                break;
            }
            // Every graph passed over moves the start along by its inputs. With graphs of 3, 2 and
            // 4 inputs, the third graph's inputs get indices 5 to 8.
            firstIndex += uint32_t(candidate.inputs.size());
        }
        if (graph == nullptr)
        {
            VORTA_ERROR("%s: the package \"%s\" has no graph named \"%s\"", where.c_str(), description.package.c_str(),
                        description.prototype.c_str());
            return false;
        }
        // Checked before anything is created for this material. The string is used again below for
        // the fields of the outputs.
        std::string filled;
        if (GivesAny(description.fields, kFilledMaterialFields, filled))
        {
            VORTA_ERROR("%s.fields.%s: the builder fills it from the package", where.c_str(), filled.c_str());
            return false;
        }

        auto* material = CreateBuiltObject<ProceduralMaterial>(kMemBaseObject, where, "procedural");
        if (material == nullptr)
            return false;
        material->Reset();
        material->SetName(name.c_str());
        material->SetSubstancePackage(PPtr<SubstanceArchive>(package->second));
        material->SetPrototypeName(description.prototype);
        PlaceNext(assets.sharedFile, *material);

        // Inputs from the graph, then the given values, kept as the player would keep them.
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // The list reaches its full size here, before FindInput hands out pointers into it; adding
        // inputs later could invalidate them.
        for (size_t i = 0; i < graph->inputs.size(); ++i)
            inputs.push_back(MakeInput(*graph, graph->inputs[i], firstIndex + uint32_t(i)));
        for (const ProceduralMaterialDescription::InputValue& given : description.inputs)
        {
            SubstanceInput* input = material->FindInput(given.name);
            if (input == nullptr)
            {
                VORTA_ERROR("%s: the graph \"%s\" has no input named \"%s\"", (where + ".inputs").c_str(),
                            description.prototype.c_str(), given.name.c_str());
                return false;
            }
            const bool image = input->internalType == SubstanceInput::kInternalImage;
            // The first part catches a value of the wrong kind: an image input without a texture
            // name, or a number input with one. The second part catches too many numbers; fewer
            // are allowed.
            if (image != !given.texture.empty() ||
                (!image && int(given.scalars.size()) > GetSubstanceComponentCount(input->internalType)))
            {
                const int count = GetSubstanceComponentCount(input->internalType);
                const std::string expected = image ? "expected the name of a texture of the scene"
                                                   : "the input takes " + std::to_string(count) +
                                                         (count == 1 ? " number" : " numbers") + " at most";
                VORTA_ERROR("%s.%s: %s", (where + ".inputs").c_str(), given.name.c_str(), expected.c_str());
                return false;
            }
            if (image)
            {
                auto texture = assets.texturesByName.find(given.texture);
                if (texture == assets.texturesByName.end())
                {
                    VORTA_ERROR("%s.%s: the scene has no texture named \"%s\"", (where + ".inputs").c_str(),
                                given.name.c_str(), given.texture.c_str());
                    return false;
                }
                // An image value is just a reference, so it skips the number handling below.
                input->value.texture = PPtr<Texture2D>(texture->second);
                continue;
            }
            float value[4] = {0, 0, 0, 0};
            // Starts from the package's defaults, so components that are not given keep them: with
            // defaults 1, 1, 1 and a single given 0.5, the value before normalizing is 0.5, 1, 1.
            std::memcpy(value, input->value.scalar, sizeof(value));
            for (size_t c = 0; c < given.scalars.size(); ++c)
                value[c] = given.scalars[c];
            ProceduralMaterial::NormalizeInputValue(*input, value);
            std::memcpy(input->value.scalar, value, sizeof(value));
        }

        // One texture per output, named after it.
        std::vector<ProceduralTexture*> textures;
        // The same textures in the same order as the raw pointers, in the form the material
        // stores.
        std::vector<PPtr<ProceduralTexture>> references;
        for (const SubstanceFormat::Output& output : graph->outputs)
        {
            auto* texture = CreateBuiltObject<ProceduralTexture>(kMemBaseObject, where, "procedural");
            if (texture == nullptr)
                return false;
            texture->Reset();
            texture->SetName(output.name.c_str());
            texture->SetSubstanceMaterial(PPtr<ProceduralMaterial>(material));
            // The output's identifier fills both halves of the 64 bits: 5 becomes
            // 0x0000000500000005. The cast comes before the shift, which would otherwise be on a
            // 32-bit value.
            texture->SetSubstanceTextureUID((uint64_t(output.id) << 32) | output.id);
            texture->SetType(output.usage);
            textures.push_back(texture);
            references.emplace_back(texture);
        }
        for (const auto& [outputName, fields] : description.outputs)
        {
            const std::string at = where + ".outputs." + outputName;
            ProceduralTexture* texture = nullptr;
            // Keeps the first texture with the name, should the graph have two outputs called the
            // same.
            for (ProceduralTexture* candidate : textures)
                texture = texture == nullptr && outputName == candidate->GetName() ? candidate : texture;
            if (texture == nullptr)
            {
                VORTA_ERROR("%s: the graph \"%s\" has no output named \"%s\"", at.c_str(), description.prototype.c_str(),
                            outputName.c_str());
                return false;
            }
            if (GivesAny(fields, kFilledTextureFields, filled))
            {
                VORTA_ERROR("%s.%s: the builder fills it", at.c_str(), filled.c_str());
                return false;
            }
            // Has to run before baking, which reads the texture's format and alpha source.
            if (!SetSerializedFields(*texture, fields, at, ReferencesFrom(texture->GetInstanceID(), scene.path)))
                return false;
        }
        // Every output is attached, including those the description does not mention.
        material->SetTextures(references);

        // The material's part: shader and slots (an output of this material first, then a
        // texture of the scene), then its other fields.
        const auto findTexture = [&](const std::string& slot) -> Texture* {
            for (ProceduralTexture* texture : textures)
                if (slot == texture->GetName())
                    return texture;
            auto found = assets.texturesByName.find(slot);
            return found != assets.texturesByName.end() ? found->second : nullptr;
        };
        // The described fields are applied second, so where both set the same value the fields
        // win.
        if (!ApplyMaterialDescription(*material, description.material, assets.shaderNames, findTexture) ||
            !SetSerializedFields(*material, description.fields, where, ReferencesFrom(material->GetInstanceID(), scene.path)))
            return false;
        // The form reading gives: no flag 0x1, every input to be applied again and not cached.
        material->SetFlags(material->GetFlags() & ~ProceduralMaterial::kFlagClearedOnRead);
        for (SubstanceInput& input : inputs)
            input.flags = (input.flags | SubstanceInput::kReapply) & ~SubstanceInput::kCached;
        // Taken once the inputs have their final values, as it covers each name, number and image
        // reference. Input flags and output fields are not part of it.
        material->SetHash(HashOf(package->second->GetPackageData(), *material));

        // The loading behaviour is known only now, after the described fields have been applied.
        // Other behaviours store no pixels here.
        if (material->GetLoadingBehavior() == ProceduralMaterial::kBaked)
        {
            std::string error;
            // A new baker for each material; leaving this block releases its kit objects and
            // pixels before the next material starts.
            OutputBaker baker;
            if (!baker.Bake(package->second->GetPackageData(), *material, textures, error))
            {
                VORTA_ERROR("%s: the kit could not bake the outputs of \"%s\": %s", where.c_str(), name.c_str(),
                            error.c_str());
                return false;
            }
        }
        // In the shared file the textures follow their material, which was placed when it was
        // created; in the preload list they come before it.
        for (ProceduralTexture* texture : textures)
        {
            PlaceNext(assets.sharedFile, *texture);
            assets.preloadAssets.push_back(texture->GetInstanceID());
        }
        assets.preloadAssets.push_back(material->GetInstanceID());
        // Registered only after every step that can reject the material's values has passed. This
        // entry is what the duplicate name test at the top of the loop finds.
        m_MaterialsByName[{scene.path, name}] = material->GetInstanceID();
        NoteNamedAsset(scene.path, name, *material);
        // Without a resource path the material is not entered in the resources, which is no error.
        if (!description.material.resourcePath.empty() &&
            !AddResource(assets.resources, description.material.resourcePath, *material, where))
            return false;
    }
    return true;
}
